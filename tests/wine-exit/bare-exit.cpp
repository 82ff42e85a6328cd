// A bare Qt program that ends as the card window does: a notice answered with OK, the file
// saved through QSaveFile (unbuffered, FlushFileBuffers, rename), the window closed, the
// event loop left. Each step is printed with the time since OK, to show where the time goes
// under Wine:
//   wine bare-exit.exe A:/x.txt
#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

QElapsedTimer sinceOk;

void mark(const char *step)
{
    std::fprintf(stderr, "%8.1f ms  %s (epoch %lld ms)\n", sinceOk.isValid() ? sinceOk.nsecsElapsed() / 1e6 : 0.0, step,
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stderr);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("A:/x.txt");
    QWidget window;
    window.resize(200, 100);
    window.show();
    QTimer::singleShot(500, &window, [&] {
        QMessageBox notice(QMessageBox::NoIcon, QStringLiteral("bare"), QStringLiteral("saving"), QMessageBox::Ok, &window);
        QTimer::singleShot(200, &notice, [&] {
            sinceOk.start();
            mark("OK");
            notice.accept();
        });
        notice.exec();
        mark("notice gone");
        QSaveFile file(path);
        file.setDirectWriteFallback(true);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            mark("cannot open the file");
            return;
        }
        file.write(QByteArray(3000, 'x'));
        FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
        file.commit();
        mark("file replaced");
        window.close();
        mark("window closed");
        QCoreApplication::quit();
    });
    const int result = app.exec();
    mark("event loop left");
    return result;
}
