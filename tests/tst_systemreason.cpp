// The reason a failed file call gives the user, on Linux and on Windows alike.
#include "datafile/DataFileWords.h"
#include "datafile/disk/SystemErrors.h"
#include "datafile/disk/SystemReason.h"

#include <QTest>

#include <set>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using datafile::SaveCause;
Q_DECLARE_METATYPE(SaveCause)

class SystemReasonTest : public QObject {
    Q_OBJECT
private slots:
    void wordsAndAdviceOfEachCauseAgree_data();
    void wordsAndAdviceOfEachCauseAgree();
    void everyCodeTheSystemKnowsIsToldByItsCause();
    void systemTextLosesItsFullStop_data();
    void systemTextLosesItsFullStop();
#ifdef Q_OS_WIN
    void windowsErrorsInOurWords_data();
    void windowsErrorsInOurWords();
    void otherWindowsErrorsInTheSystemsWords();
#endif
};

namespace {

// Each cause with a word its reason must hold and one its advice must hold, written here by
// hand: a cause whose words speak of one thing and whose advice of another fails its row.
struct Agreement {
    SaveCause cause;
    const char *name;
    const char16_t *inReason; // empty: the system's own text is the reason
    const char16_t *inAdvice;
};
// clang-format off
const Agreement Agreements[] = {
    {SaveCause::Other,             "Other",              u"",               u"ディスクを確かめて"},
    {SaveCause::NoDrive,           "NoDrive",            u"ドライブが見つかりません",   u"ドライブ A: を用意"},
    {SaveCause::NotFound,          "NotFound",           u"見つかりません",        u"があるかを確かめて"},
    {SaveCause::HiddenOrSystemFile,"HiddenOrSystemFile", u"隠しファイル",         u"隠しファイル"},
    {SaveCause::FolderInPlace,     "FolderInPlace",      u"同じ名前のフォルダ",      u"同じ名前のフォルダ"},
    {SaveCause::DeviceInPlace,     "DeviceInPlace",      u"装置や名前付きパイプ",     u"ファイルの場所にあるものを取り除いて"},
    {SaveCause::ReadOnlyFile,      "ReadOnlyFile",       u"ファイルが書き込み禁止",    u"ファイルの書き込み禁止"},
    {SaveCause::NoPermission,      "NoPermission",       u"権限",             u"権限"},
    {SaveCause::InUse,             "InUse",              u"ほかのプログラム",       u"ほかのプログラム"},
    {SaveCause::MappedInMemory,    "MappedInMemory",     u"ほかのプログラム",       u"ほかのプログラムを終了"},
    {SaveCause::RunAsProgram,      "RunAsProgram",       u"実行されて",          u"実行しているプログラム"},
    {SaveCause::DiskFull,          "DiskFull",           u"空きがありません",       u"空きを作って"},
    {SaveCause::QuotaFull,         "QuotaFull",          u"容量の上限",          u"容量の上限"},
    {SaveCause::TooLarge,          "TooLarge",           u"大きすぎます",         u"大きさの上限"},
    {SaveCause::NoMedium,          "NoMedium",           u"ディスクが入っていません",   u"ディスクを入れて"},
    {SaveCause::DriveNotReady,     "DriveNotReady",      u"準備ができていません",     u"ドライブがつながっているか"},
    {SaveCause::WriteProtectedDisk,"WriteProtectedDisk", u"ディスクが書き込み禁止",    u"ディスクの書き込み禁止"},
    {SaveCause::DiskError,         "DiskError",          u"読み書き中にエラー",      u"ディスクを確かめて"},
    {SaveCause::UnreadableName,    "UnreadableName",     u"UTF-8",          u"UTF-8"},
};
// clang-format on

} // namespace

void SystemReasonTest::wordsAndAdviceOfEachCauseAgree_data()
{
    QTest::addColumn<SaveCause>("cause");
    QTest::addColumn<QString>("inReason");
    QTest::addColumn<QString>("inAdvice");
    for (const Agreement &row : Agreements)
        QTest::newRow(row.name) << row.cause << QString::fromUtf16(row.inReason) << QString::fromUtf16(row.inAdvice);
}

void SystemReasonTest::wordsAndAdviceOfEachCauseAgree()
{
    QFETCH(SaveCause, cause);
    QFETCH(QString, inReason);
    QFETCH(QString, inAdvice);
    const QString reason = datafile::reasonOf(cause);
    const QString advice = datafile::adviceFor(cause);
    QCOMPARE(reason.isEmpty(), inReason.isEmpty());
    QVERIFY2(reason.contains(inReason), qPrintable(reason));
    QVERIFY2(advice.contains(inAdvice), qPrintable(advice));
    QVERIFY2(advice.endsWith(QStringLiteral("てから"))
                 || advice.endsWith(QStringLiteral("てから（フロッピー ディスクは書き込み禁止のつまみを戻します）")),
             qPrintable(advice)); // it goes before "、もう一度［終了］を押してください"
    // The general advice is for a failing disk, or for a cause the program has no words for.
    QCOMPARE(advice.contains(QStringLiteral("ディスクを確かめて")), cause == SaveCause::DiskError || cause == SaveCause::Other);
}

// Every cause has its row above, and every code this system's twin knows reads in the words
// of its cause; the system's text and the device's do not stand in for them.
void SystemReasonTest::everyCodeTheSystemKnowsIsToldByItsCause()
{
    std::set<int> rows; // every cause has its row of agreement
    for (const Agreement &row : Agreements)
        rows.insert(int(row.cause));
    for (int cause = 0; cause < datafile::SaveCauseCount; ++cause)
        QVERIFY2(rows.count(cause) == 1, "a cause with no row of agreement: " + QByteArray::number(cause));
    QVERIFY(!datafile::knownErrors().isEmpty());
    std::set<int> codes;
    for (const datafile::KnownError &known : datafile::knownErrors()) {
        const QByteArray code = QByteArray::number(known.error);
        QVERIFY2(codes.insert(known.error).second, "a code twice in the table: " + code);
        QVERIFY2(known.cause != SaveCause::Other, "a code known with no cause: " + code);
        QVERIFY2(rows.count(int(known.cause)) == 1, "a cause outside the table: " + code);
        QCOMPARE(datafile::causeOfError(known.error), known.cause);
        QCOMPARE(datafile::systemReason(known.error), datafile::reasonOf(known.cause));
        QCOMPARE(datafile::systemReason(known.error, QStringLiteral("device text")), datafile::reasonOf(known.cause));
    }
    QCOMPARE(datafile::causeOfError(0), SaveCause::Other);
}

// Our messages put the reason in brackets before their own full stop.
void SystemReasonTest::systemTextLosesItsFullStop_data()
{
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("reason");
    // The line break follows the full stop, so it has to go first or the stop would not be found
    // at the end.
    QTest::newRow("Japanese, with the line break Windows adds")
        << QStringLiteral("アクセスが拒否されました。\r\n") << QStringLiteral("アクセスが拒否されました");
    QTest::newRow("English") << QStringLiteral("Access is denied.\r\n") << QStringLiteral("Access is denied");
    QTest::newRow("no full stop") << QStringLiteral("Too many levels of symbolic links")
                                  << QStringLiteral("Too many levels of symbolic links");
    // Only the stop at the very end goes. The one after "No" belongs to the sentence and stays.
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
    QTest::newRow("file not found (2)")     << int(ERROR_FILE_NOT_FOUND)    << QStringLiteral("ファイルまたはフォルダが見つかりません");
    QTest::newRow("too large (223)")        << int(ERROR_FILE_TOO_LARGE)    << QStringLiteral("ファイルが大きすぎます");
    QTest::newRow("no disk (1112)")         << int(ERROR_NO_MEDIA_IN_DRIVE) << QStringLiteral("ドライブにディスクが入っていません");
    QTest::newRow("mapped (1224)")          << int(ERROR_USER_MAPPED_FILE)  << QStringLiteral("ほかのプログラムがファイルをメモリーに読み込んで開いています");
    // clang-format on
}

// Qt hands on Windows' own text, in the language of the installed Windows; ours wins.
void SystemReasonTest::windowsErrorsInOurWords()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    // First without any system text, then with an English one that must be ignored.
    QCOMPARE(datafile::systemReason(error), reason);
    QCOMPARE(datafile::systemReason(error, QStringLiteral("Access is denied.\r\n")), reason);
}

void SystemReasonTest::otherWindowsErrorsInTheSystemsWords()
{
    // This number is not among the rows above. Its text comes from Windows in the installed
    // language, so only the way it ends can be checked, not the words.
    const QString reason = datafile::systemReason(ERROR_BAD_NETPATH);
    QVERIFY(!reason.isEmpty());
    QVERIFY2(!reason.endsWith(u'。') && !reason.endsWith(u'.') && !reason.endsWith(u'\n'), qPrintable(reason));
}
#endif

// No application object is created; the function under test works without one.
QTEST_APPLESS_MAIN(SystemReasonTest)
#include "tst_systemreason.moc"
