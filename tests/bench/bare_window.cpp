// The yardstick for start-up: a bare Qt window with one Japanese label, nothing else.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("ナダリム"));
    label.setWindowTitle(QStringLiteral("bare"));
    label.resize(383, 208);
    label.show();
    return application.exec();
}
