// The yardstick for start-up: a bare Qt window with one Japanese label. Its layout sizes the
// label when the window is shown, as in any real window, so the label's font is loaded before
// the window is mapped.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("ナダリム")));
    window.resize(383, 208);
    window.show();
    return application.exec();
}
