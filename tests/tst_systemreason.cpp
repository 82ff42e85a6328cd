// The reason a failed file call gives the user, on Linux and on Windows alike.
#include "datafile/disk/SystemReason.h"

#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

class SystemReasonTest : public QObject {
    Q_OBJECT
private slots:
    void systemTextLosesItsFullStop_data();
    void systemTextLosesItsFullStop();
#ifdef Q_OS_WIN
    void windowsErrorsInOurWords_data();
    void windowsErrorsInOurWords();
    void otherWindowsErrorsInTheSystemsWords();
#endif
};

// Our messages put the reason in brackets before their own full stop.
void SystemReasonTest::systemTextLosesItsFullStop_data()
{
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("reason");
    QTest::newRow("Japanese, with the line break Windows adds")
        << QStringLiteral("アクセスが拒否されました。\r\n") << QStringLiteral("アクセスが拒否されました");
    QTest::newRow("English") << QStringLiteral("Access is denied.\r\n") << QStringLiteral("Access is denied");
    QTest::newRow("no full stop") << QStringLiteral("Too many levels of symbolic links")
                                  << QStringLiteral("Too many levels of symbolic links");
    QTest::newRow("a stop inside stays") << QStringLiteral("No. 5 failed。") << QStringLiteral("No. 5 failed");
}

void SystemReasonTest::systemTextLosesItsFullStop()
{
    QFETCH(QString, systemText);
    QFETCH(QString, reason);
    const int noOwnWords = 0; // unknown: the system's text is all there is
    QCOMPARE(datafile::systemReason(noOwnWords, systemText), reason);
}

#ifdef Q_OS_WIN
void SystemReasonTest::windowsErrorsInOurWords_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("write-protected (19)")   << int(ERROR_WRITE_PROTECT)     << QStringLiteral("ディスクが書き込み禁止か、読み取り専用です");
    QTest::newRow("access denied (5)")      << int(ERROR_ACCESS_DENIED)     << QStringLiteral("アクセスする権限がありません");
    QTest::newRow("not ready (21)")         << int(ERROR_NOT_READY)         << QStringLiteral("ドライブの準備ができていません");
    QTest::newRow("disk full (112)")        << int(ERROR_DISK_FULL)         << QStringLiteral("ディスクの空きがありません");
    QTest::newRow("disk full (39)")         << int(ERROR_HANDLE_DISK_FULL)  << QStringLiteral("ディスクの空きがありません");
    QTest::newRow("path not found (3)")     << int(ERROR_PATH_NOT_FOUND)    << QStringLiteral("ファイルまたはフォルダが見つかりません");
    QTest::newRow("drive not found (15)")   << int(ERROR_INVALID_DRIVE)     << QStringLiteral("ドライブが見つかりません");
    QTest::newRow("in use (32)")            << int(ERROR_SHARING_VIOLATION) << QStringLiteral("ほかのプログラムがファイルを使っています");
    QTest::newRow("bad sector (27)")        << int(ERROR_SECTOR_NOT_FOUND)  << QStringLiteral("ディスクの読み書き中にエラーが起きました");
    // clang-format on
}

// Qt hands on Windows' own text, in the language of the installed Windows; ours wins.
void SystemReasonTest::windowsErrorsInOurWords()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QCOMPARE(datafile::systemReason(error), reason);
    QCOMPARE(datafile::systemReason(error, QStringLiteral("Access is denied.\r\n")), reason);
}

void SystemReasonTest::otherWindowsErrorsInTheSystemsWords()
{
    const QString reason = datafile::systemReason(ERROR_BAD_NETPATH);
    QVERIFY(!reason.isEmpty());
    QVERIFY2(!reason.endsWith(u'。') && !reason.endsWith(u'.') && !reason.endsWith(u'\n'), qPrintable(reason));
}
#endif

QTEST_APPLESS_MAIN(SystemReasonTest)
#include "tst_systemreason.moc"
