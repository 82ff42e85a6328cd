// The program takes no options from its command line, Qt's own included.
#include "app/ApplicationSetup.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Filled in by main() before the application exists.
QString styleSheetPath;
QString programName;
} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void qtTakesNoOptions();
};

void CommandLineTest::qtTakesNoOptions()
{
    QCOMPARE(QCoreApplication::arguments(), QStringList{programName});
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight); // -reverse
    QCOMPARE(qApp->styleSheet(), QString());                       // -stylesheet FILE
    // -platform minimal is ignored; QT_QPA_PLATFORM=offscreen from the environment holds.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    styleSheetPath = dir.filePath(QStringLiteral("mirror.qss"));
    QFile sheet(styleSheetPath);
    if (!sheet.open(QIODevice::WriteOnly) || sheet.write("QWidget { color: red; }") < 0)
        qFatal("cannot write the style sheet");
    sheet.close();
    programName = QString::fromLocal8Bit(argv[0]);

    // What a user might type after the program's name.
    QByteArray sheetArg = QFile::encodeName(styleSheetPath);
    char reverse[] = "-reverse", stylesheet[] = "-stylesheet", platform[] = "-platform", minimal[] = "minimal";
    char *typed[] = {argv[0], reverse, stylesheet, sheetArg.data(), platform, minimal, nullptr};
    app::ProgramNameOnly qtArguments(6, typed);
    QApplication application(qtArguments.argc, qtArguments.argv);

    CommandLineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandline.moc"
