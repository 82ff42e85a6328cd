// The save against failing system calls. A preloaded library (tests/faultshim) fails one
// call of the save at a time with the error it really returns; after each, the old file or
// the new one is whole, never a mix, the user is told why, and the next save succeeds.
#include "datafile/disk/DataFileLocation.h"
#include "datafile/disk/DataFileWriter.h"
#include "datafile/disk/SystemReason.h"
#include "window/Messages.h"

#include "FormFixture.h"
#include "app/ApplicationSetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>
#include <vector>

#include "FaultShim.h"
#include "Fixture.h"

using records::RecordTable;
using OnDisk = datafile::SaveResult::OnDisk;

Q_DECLARE_METATYPE(OnDisk)

namespace {

using faultshim::Faults;

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class SaveFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachCallOfTheSaveFails_data();
    void eachCallOfTheSaveFails();
    void theAdviceFitsTheReason_data();
    void theAdviceFitsTheReason();
    void existenceTestFailures_data();
    void existenceTestFailures();
    void fileSizeLimitIsAFailureNotATornFile();
    void filesOpenedPastDescriptor4096AreWatched_data();
    void filesOpenedPastDescriptor4096AreWatched();
    void faultsChangeWhileOtherThreadsOpenFiles_data();
    void faultsChangeWhileOtherThreadsOpenFiles();
    void failedSaveThroughTheWindowThenRetry_data();
    void failedSaveThroughTheWindowThenRetry();

private:
    // The notes of temporary files, and the whole copies of in-place writes whose folder
    // above the data file is open to all, as the temporary folder is.
    QTemporaryDir m_runtime;
};

void SaveFaultsTest::initTestCase()
{
    app::setUpApplication(*qApp);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QString why;
    QVERIFY2(faultshim::attach(&why), qPrintable(why));
}

void SaveFaultsTest::eachCallOfTheSaveFails_data()
{
    // clang-format off
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<QByteArray>("faults");
    QTest::addColumn<int>("error");    // the errno the user's reason is made from; 0: saved
    QTest::addColumn<OnDisk>("onDisk"); // what the failure left

    const struct { const char *call; int error; const char *name; } each[] = {
        {"create:1", ENOSPC, "ENOSPC"}, {"create:1", EIO, "EIO"}, {"create:1", EDQUOT, "EDQUOT"},
        {"create:1", EROFS, "EROFS"},
        {"write:1", ENOSPC, "ENOSPC"}, {"write:1", EIO, "EIO"}, {"write:1", EDQUOT, "EDQUOT"},
        {"write:1", EFBIG, "EFBIG"},
        {"write:2", ENOSPC, "ENOSPC"}, {"write:3", EIO, "EIO"}, {"write:4+", EDQUOT, "EDQUOT"},
        {"fsync:1", EIO, "EIO"}, {"fsync:1", ENOSPC, "ENOSPC"}, {"fsync:1", EDQUOT, "EDQUOT"},
        {"rename:1", EIO, "EIO"}, {"rename:1", EACCES, "EACCES"}, {"rename:1", EROFS, "EROFS"},
        {"rename:1", ENOSPC, "ENOSPC"},
        {"fchown:1", EIO, "EIO"},
    };
    for (const auto &e : each) {
        const QByteArray spec = QByteArray(e.call) + ':' + e.name;
        QTest::newRow(spec.constData()) << true << spec << e.error << OnDisk::OldFileWhole;
    }
    QTest::newRow("fsyncdir:1:EIO, the new file is in place") << true << QByteArray("fsyncdir:1:EIO") << EIO
                                                               << OnDisk::NewFileNotConfirmed;
    QTest::newRow("no file before, create:1:ENOSPC") << false << QByteArray("create:1:ENOSPC") << ENOSPC
                                                     << OnDisk::NoFileBefore;
    QTest::newRow("no file before, rename:1:EIO") << false << QByteArray("rename:1:EIO") << EIO << OnDisk::NoFileBefore;
    QTest::newRow("no file before, write:2:EDQUOT") << false << QByteArray("write:2:EDQUOT") << EDQUOT
                                                    << OnDisk::NoFileBefore;

    // A folder that lets no new file be made, where the file itself may be written.
    QTest::newRow("create:1:EACCES, written in place") << true << QByteArray("create:1:EACCES") << 0
                                                       << OnDisk::OldFileWhole;
    // A new file not made, with no error to tell why: written in place too, after its copy.
    QTest::newRow("create:1:NOERROR, written in place") << true << QByteArray("create:1:NOERROR") << 0
                                                        << OnDisk::OldFileWhole;
    QTest::newRow("create:1:EACCES, and the file may not be written either")
        << true << QByteArray("create:1:EACCES,open:1:EACCES") << EACCES << OnDisk::OldFileWhole;
    QTest::newRow("create:1:EACCES, in-place write:2:ENOSPC")
        << true << QByteArray("create:1:EACCES,write:2:ENOSPC") << ENOSPC << OnDisk::FileMayBeIncomplete;
    QTest::newRow("create:1:EACCES, in-place fsync:1:EIO")
        << true << QByteArray("create:1:EACCES,fsync:1:EIO") << EIO << OnDisk::FileMayBeIncomplete;
    // Where the user may not give the file its old group, the save goes on.
    QTest::newRow("fchown:1:EPERM is no failure") << true << QByteArray("fchown:1:EPERM") << 0 << OnDisk::OldFileWhole;
    // clang-format on
}

void SaveFaultsTest::eachCallOfTheSaveFails()
{
    QFETCH(bool, oldFile);
    QFETCH(QByteArray, faults);
    QFETCH(int, error);
    QFETCH(OnDisk, onDisk);

    if (faults.startsWith("fchown") && ::geteuid() != 0)
        QSKIP("an old file of another group, which the save must give its group, needs root here");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    const QByteArray old = encodedRecords(tableOf(3, QStringLiteral("古い")), 3);
    if (oldFile) {
        writeFile(path, old);
        // Another group than the one a new file gets, so that the save has a group to give.
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 0, 8), 0);
    }
    const RecordTable table = tableOf(40, QStringLiteral("新しい記録"));
    const QByteArray fresh = encodedRecords(table, 40);

    datafile::SaveResult saved;
    {
        const Faults on(dir.path(), faults, 256);
        saved = datafile::saveDataFile(path, table, 40);
        QVERIFY2(Faults::allFired(), "a fault of the row never fired");
    }
    const QByteArray after = readFile(path);
    if (error == 0) {
        QVERIFY2(saved.ok, qPrintable(saved.errorString));
        QCOMPARE(after, fresh);
    } else {
        QVERIFY(!saved.ok);
        QCOMPARE(saved.onDisk, onDisk);
        const QString reason = datafile::systemReason(error);
        QVERIFY2(saved.errorString.contains(reason), qPrintable(saved.errorString + QStringLiteral(" / ") + reason));
        switch (onDisk) {
        // clang-format off
        case OnDisk::OldFileWhole: QCOMPARE(after, old); break;
        case OnDisk::NoFileBefore: QCOMPARE(after, QByteArray("<missing>")); break;
        case OnDisk::NewFileNotConfirmed: QCOMPARE(after, fresh); break;
        case OnDisk::FileMayBeIncomplete: QVERIFY2(after != old && fresh.startsWith(after), after.left(80).toHex().constData()); break;
            // clang-format on
        }
    }
    QCOMPARE(folderEntries(dir.path()),
             oldFile || error == 0 || onDisk == OnDisk::NewFileNotConfirmed ? QStringList{QStringLiteral("カロメス.txt")} : QStringList());

    // Once the fault is gone, saving again gives the whole new file.
    const datafile::SaveResult again = datafile::saveDataFile(path, table, 40);
    QVERIFY2(again.ok, qPrintable(again.errorString));
    QCOMPARE(readFile(path), fresh);
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("カロメス.txt")});
}

// The message of a failed save names what went wrong and advises what fits it: a file too
// large or a full quota never sends the user to check the disk.
void SaveFaultsTest::theAdviceFitsTheReason_data()
{
    QTest::addColumn<QByteArray>("faults");
    QTest::addColumn<QString>("reason"); // in the words of the reason
    QTest::addColumn<QString>("advice"); // in the words of the advice
    // clang-format off
    QTest::newRow("write:1:EFBIG")      << QByteArray("write:1:EFBIG")      << QStringLiteral("ファイルが大きすぎます")       << QStringLiteral("ファイルの大きさの上限");
    QTest::newRow("write:1:EDQUOT")     << QByteArray("write:1:EDQUOT")     << QStringLiteral("容量の上限に達しました")       << QStringLiteral("容量の上限を上げて");
    QTest::newRow("write:1:ENOSPC")     << QByteArray("write:1:ENOSPC")     << QStringLiteral("ディスクの空きがありません")   << QStringLiteral("ディスクに空きを作って");
    QTest::newRow("create:1:ENOENT")    << QByteArray("create:1:ENOENT")    << QStringLiteral("見つかりません")               << QStringLiteral("があるかを確かめて");
    QTest::newRow("create:1:ETXTBSY")   << QByteArray("create:1:ETXTBSY")   << QStringLiteral("プログラムとして実行")         << QStringLiteral("実行しているプログラムを終了");
    QTest::newRow("create:1:ENOMEDIUM") << QByteArray("create:1:ENOMEDIUM") << QStringLiteral("ディスクが入っていません")     << QStringLiteral("ディスクを入れて");
    QTest::newRow("create:1:ENXIO")     << QByteArray("create:1:ENXIO")     << QStringLiteral("準備ができていません")         << QStringLiteral("つながっているか");
    QTest::newRow("create:1:EROFS")     << QByteArray("create:1:EROFS")     << QStringLiteral("書き込み禁止か、読み取り専用") << QStringLiteral("書き込み禁止を外して");
    QTest::newRow("fsync:1:EIO")        << QByteArray("fsync:1:EIO")        << QStringLiteral("読み書き中にエラー")           << QStringLiteral("ディスクを確かめて");
    // clang-format on
}

void SaveFaultsTest::theAdviceFitsTheReason()
{
    QFETCH(QByteArray, faults);
    QFETCH(QString, reason);
    QFETCH(QString, advice);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    writeFile(path, encodedRecords(tableOf(3, QStringLiteral("古い")), 3));
    datafile::SaveResult saved;
    {
        const Faults on(dir.path(), faults, 256);
        saved = datafile::saveDataFile(path, tableOf(40, QStringLiteral("新しい記録")), 40);
        QVERIFY2(Faults::allFired(), "a fault of the row never fired");
    }
    QVERIFY(!saved.ok);
    const QString message = window::saveFailedMessage(QStringLiteral("A:\\カロメス.txt"), path, saved.errorString, saved.onDisk,
                                                      saved.wholeCopy, saved.cause);
    QVERIFY2(saved.errorString.contains(reason), qPrintable(saved.errorString));
    QVERIFY2(message.contains(advice), qPrintable(message));
    // The general advice is for a failing disk alone.
    QCOMPARE(message.contains(QStringLiteral("ディスクを確かめて")), faults.endsWith(":EIO"));
}

void SaveFaultsTest::existenceTestFailures_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("faults");
    QTest::addColumn<int>("error");
    QTest::newRow("no permission on the folder") << QByteArray("stat:1:EACCES") << EACCES;
    QTest::newRow("I/O error") << QByteArray("stat:1:EIO") << EIO;
    QTest::newRow("drive not ready") << QByteArray("stat:1:ENXIO") << ENXIO;
    QTest::newRow("no such file") << QByteArray("stat:1:ENOENT") << 0;
    // clang-format on
}

void SaveFaultsTest::existenceTestFailures()
{
    QFETCH(QByteArray, faults);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    writeFile(path, "\"a\",1,\"\",0,0,0,0\r\n");
    datafile::ExistsResult found;
    {
        const Faults on(dir.path(), faults);
        found = datafile::dataFileExists(path);
        QVERIFY2(Faults::allFired(), "the fault never fired");
    }
    QCOMPARE(found.ok, error == 0);
    QVERIFY(!found.exists);
    if (error != 0)
        QVERIFY2(found.errorString.contains(datafile::systemReason(error)), qPrintable(found.errorString));
    QVERIFY(datafile::dataFileExists(path).exists);
}

// With the file size limit low and SIGXFSZ ignored, a write stops short and the next one fails
// with EFBIG. A buffered QSaveFile hears of neither and commits a torn file; the save must not.
void SaveFaultsTest::fileSizeLimitIsAFailureNotATornFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    const QByteArray old = "\"old\",2,\"\",12,1,0,0\r\n";
    QCOMPARE(old.size(), 21);
    const QByteArray bytes = encodedRecords(tableOf(100, QStringLiteral("とても長い名前の記録")), 100);
    QVERIFY(bytes.size() > 2048);

    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit low = saved;
    low.rlim_cur = 1024;

    writeFile(path, old);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &low), 0);
    QSaveFile buffered(path);
    const bool bufferedOk = buffered.open(QIODevice::WriteOnly) && buffered.write(bytes) == bytes.size() && buffered.commit();
    const QString ours = dir.filePath(QStringLiteral("ours.txt"));
    writeFile(ours, old);
    const datafile::SaveResult result = datafile::commitBytes(ours, bytes);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    // What the limit does to a buffered save, so that this test shows a real fault.
    QVERIFY(bufferedOk);
    QCOMPARE(readFile(path).size(), 1024);

    QVERIFY(!result.ok);
    QCOMPARE(result.onDisk, OnDisk::OldFileWhole);
    QVERIFY2(result.errorString.contains(datafile::systemReason(EFBIG)), qPrintable(result.errorString));
    QCOMPARE(readFile(ours), old);
}

void SaveFaultsTest::filesOpenedPastDescriptor4096AreWatched_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("faults");
    QTest::addColumn<int>("error");
    QTest::newRow("write:1:ENOSPC") << QByteArray("write:1:ENOSPC") << ENOSPC;
    QTest::newRow("fsync:1:EIO") << QByteArray("fsync:1:EIO") << EIO;
    // clang-format on
}

// A process with thousands of files open saves through descriptors above 4096; their faults
// fire as on any other.
void SaveFaultsTest::filesOpenedPastDescriptor4096AreWatched()
{
    QFETCH(QByteArray, faults);
    QFETCH(int, error);
    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 4200)
        QSKIP("the hard limit on open files is below 4200 here");
    struct rlimit raised = saved;
    raised.rlim_cur = 4200;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &raised), 0);
    // Every descriptor below 4096 taken, so that the save's files get higher ones.
    std::vector<int> taken;
    int fd;
    while ((fd = ::dup(0)) >= 0 && fd < 4096)
        taken.push_back(fd);
    if (fd >= 0)
        ::close(fd);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    const QByteArray old = encodedRecords(tableOf(3, QStringLiteral("古い")), 3);
    writeFile(path, old);
    datafile::SaveResult result;
    {
        const Faults on(dir.path(), faults);
        result = datafile::saveDataFile(path, tableOf(5, QStringLiteral("新しい")), 5);
        QVERIFY2(Faults::allFired(), "the fault never fired");
    }
    for (int low : taken)
        ::close(low);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    QVERIFY(taken.size() > 4000);
    QVERIFY(!result.ok);
    QVERIFY2(result.errorString.contains(datafile::systemReason(error)), qPrintable(result.errorString));
    QCOMPARE(readFile(path), old);
}

void SaveFaultsTest::faultsChangeWhileOtherThreadsOpenFiles_data()
{
    QTest::addColumn<bool>("byCall"); // nadarimu_faultshim_set, or the environment as older tests set it
    QTest::newRow("through the environment") << false;
    QTest::newRow("through nadarimu_faultshim_set") << true;
}

// Qt's and fontconfig's threads open and stat files while a test changes the faults. Here four
// threads stat a watched file while the list changes under them: each stat either succeeds or
// fails as the list said.
void SaveFaultsTest::faultsChangeWhileOtherThreadsOpenFiles()
{
#if defined(__SANITIZE_THREAD__)
    // The library is built without ThreadSanitizer, which cannot see its lock, and the runtime's
    // own stat and open sit under it: the threads stall each other, and nothing is learnt.
    QSKIP("the fault library is not instrumented for ThreadSanitizer (make test runs this case)");
#endif
    QFETCH(bool, byCall);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("watched"));
    writeFile(path, "x");
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(dir.path());
    qputenv("NADARIMU_FAULT_PATH", folder);
    qputenv("NADARIMU_FAULTS", "stat:1+:ENOENT");
    const char *lists[] = {"stat:2+:EIO", "stat:1+:ENOENT,open:2:EIO,write:3:EIO"};
    if (byCall)
        faultshim::setFaults(folder.constData(), lists[0], 0);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                struct stat status;
                if (::stat(file.constData(), &status) != 0 && errno != ENOENT && errno != EIO)
                    ++wrong;
            }
        });
    }
    // A set parses the list under the lock that the threads wait for: fewer rounds take as long.
    const int rounds = byCall ? 200000 : 1000000;
    for (int round = 0; round < rounds; ++round) {
        if (byCall)
            faultshim::setFaults(folder.constData(), lists[round % 2], 0);
        else
            qputenv("NADARIMU_FAULTS", lists[round % 2]);
    }
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
    faultshim::setFaults(nullptr, nullptr, 0);
    qunsetenv("NADARIMU_FAULTS");
    qunsetenv("NADARIMU_FAULT_PATH");
    QCOMPARE(wrong.load(), 0);
}

namespace {

// How the window's save is made to fail.
enum class Blocker {
    FolderInThePlace, // a folder where the data file goes
    DriveNotMounted,  // the drive's folder is a link to a mount point that is not there
    SystemCall,       // the shim fails a call of the save
};

// How the way is cleared before 終了 is pressed again.
enum class Clearing {
    RemoveTheFolder,
    MountTheDrive,
    NothingFailsTwice, // the fault fired once only
};

// What the data file's place holds, besides bytes.
const QByteArray AFolder("<folder>");

QByteArray placeHolds(const DataHome &home)
{
    return QFileInfo(home.dataFile()).isDir() ? AFolder : home.dataFileBytes();
}

const QByteArray Old = recordLines(2);
const QByteArray Added("\"\x91\xe5\x8e\x96\x82\xc8\x90\x6c\",2,\"\",12,1,0,0\r\n"); // 大事な人, as the user registers it
const QByteArray NoFile("<missing>");

} // namespace

Q_DECLARE_METATYPE(Blocker)
Q_DECLARE_METATYPE(Clearing)

void SaveFaultsTest::failedSaveThroughTheWindowThenRetry_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("before");   // the data file at start-up
    QTest::addColumn<Blocker>("blocker");
    QTest::addColumn<QByteArray>("faults");   // for Blocker::SystemCall
    QTest::addColumn<QStringList>("said");    // in the failure's box
    QTest::addColumn<QString>("notSaid");
    QTest::addColumn<QByteArray>("left");     // what the failed save left in the file's place
    QTest::addColumn<Clearing>("clearing");

    const QString kept = QStringLiteral("前のファイルはそのまま残っています。");
    QTest::newRow("a folder in the file's place")
        << NoFile << Blocker::FolderInThePlace << QByteArray()
        << QStringList{QStringLiteral("同じ名前のフォルダがあります"), QStringLiteral("フォルダの名前を変えるか")} << QStringLiteral("ディスクを確かめて")
        << AFolder << Clearing::RemoveTheFolder;
    QTest::newRow("drive not mounted, no file before")
        << NoFile << Blocker::DriveNotMounted << QByteArray()
        << QStringList{QStringLiteral("ファイルはまだ作られていません。")} << QStringLiteral("前のファイル")
        << NoFile << Clearing::MountTheDrive;
    QTest::newRow("fsync:1:EIO, the old file kept")
        << Old << Blocker::SystemCall << QByteArray("fsync:1:EIO")
        << QStringList{QStringLiteral("理由: 書き込み中にエラーが起きました（ディスクの読み書き中にエラーが起きました）。"), kept} << QString()
        << Old << Clearing::NothingFailsTwice;
    // The advice before the next 終了 fits the cause.
    QTest::newRow("write:1:ENOSPC, advice: make room")
        << Old << Blocker::SystemCall << QByteArray("write:1:ENOSPC")
        << QStringList{QStringLiteral("ディスクに空きを作ってから")} << QStringLiteral("ディスクを確かめて")
        << Old << Clearing::NothingFailsTwice;
    QTest::newRow("create:1:EROFS, advice: the disk's write protection")
        << Old << Blocker::SystemCall << QByteArray("create:1:EROFS")
        << QStringList{QStringLiteral("ディスクの書き込み禁止を外してから")} << QStringLiteral("ディスクを確かめて")
        << Old << Clearing::NothingFailsTwice;
    QTest::newRow("create:1:ENXIO, advice: a disk in the drive")
        << Old << Blocker::SystemCall << QByteArray("create:1:ENXIO")
        << QStringList{QStringLiteral("ドライブにディスクが入っているか")} << QStringLiteral("ディスクを確かめて")
        << Old << Clearing::NothingFailsTwice;
    QTest::newRow("fsyncdir:1:EIO, the new file unconfirmed")
        << Old << Blocker::SystemCall << QByteArray("fsyncdir:1:EIO")
        << QStringList{QStringLiteral("ディスクに書き込まれたかどうかはわかりません。")} << QStringLiteral("前のファイル")
        << QByteArray(Old + Added) << Clearing::NothingFailsTwice;
}

// The user registers a record at the end and presses 終了; the save fails. The window stays
// with everything in it, the box says why and what is on the disk, and once the way is clear
// the next 終了 saves.
void SaveFaultsTest::failedSaveThroughTheWindowThenRetry()
{
    QFETCH(QByteArray, before);
    QFETCH(Blocker, blocker);
    QFETCH(QByteArray, faults);
    QFETCH(QStringList, said);
    QFETCH(QString, notSaid);
    QFETCH(QByteArray, left);
    QFETCH(Clearing, clearing);

    DataHome home;
    const QString drive = QFileInfo(home.dataFile()).absolutePath();
    if (before != NoFile)
        home.writeDataFile(before);
    switch (blocker) {
    case Blocker::FolderInThePlace: QVERIFY(QDir().mkpath(home.dataFile())); break;
    case Blocker::DriveNotMounted:
        QVERIFY(QDir().mkpath(QFileInfo(drive).absolutePath()));
        QVERIFY(QFile::link(drive + QStringLiteral("-not-mounted"), drive));
        break;
    case Blocker::SystemCall: break;
    }
    window::Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    {
        MessageWatcher atStart(home); // a folder in the place is told once the window shows
        QTRY_COMPARE(atStart.seen.size(), blocker == Blocker::FolderInThePlace ? 1 : 0);
    }
    const qint16 count = form.RecCount;
    for (int rec = 1; rec <= count; ++rec)
        form.cmdFF->click();
    form.txtName->setText(QStringLiteral("大事な人"));
    form.amdAdd->click();
    QCOMPARE(form.RecCount, qint16(count + 1));

    MessageWatcher watcher(home);
    {
        const Faults on(drive, blocker == Blocker::SystemCall ? faults : QByteArray());
        form.cmdExit->click();
        if (blocker == Blocker::SystemCall)
            QVERIFY2(Faults::allFired(), "the save's fault never fired");
    }
    QCOMPARE(watcher.seen.size(), 2);
    QCOMPARE(watcher.seen[0].text, QStringLiteral("[ A:\\カロメス.txt ] で保存します。"));
    const SeenMessage &failure = watcher.seen[1];
    QCOMPARE(failure.title, QStringLiteral("ナダリム"));
    QCOMPARE(failure.icon, QMessageBox::Warning);
    QVERIFY2(failure.text.contains(QStringLiteral("保存できませんでした")), qPrintable(failure.text));
    QVERIFY(failure.text.contains(QStringLiteral("A:\\カロメス.txt")));
    QVERIFY(failure.text.contains(QDir::toNativeSeparators(home.dataFile())));
    QVERIFY(failure.text.contains(QStringLiteral("理由: ")));
    QVERIFY(failure.text.contains(QStringLiteral("もう一度［終了］を押してください")));
    for (const QString &text : said)
        QVERIFY2(failure.text.contains(text), qPrintable(failure.text));
    if (!notSaid.isEmpty())
        QVERIFY2(!failure.text.contains(notSaid), qPrintable(failure.text));
    QVERIFY(form.isVisible());
    QCOMPARE(form.RecCount, qint16(count + 1));
    QCOMPARE(form.Records.field(count + 1, records::Name), QStringLiteral("大事な人"));
    QCOMPARE(placeHolds(home), left);

    switch (clearing) {
    case Clearing::RemoveTheFolder: QVERIFY(QDir(home.dataFile()).removeRecursively()); break;
    case Clearing::MountTheDrive: QVERIFY(QDir().mkpath(drive + QStringLiteral("-not-mounted"))); break;
    case Clearing::NothingFailsTwice: break;
    }
    form.cmdExit->click();
    QCOMPARE(watcher.seen.size(), 3);
    QVERIFY(!form.isVisible());
    QCOMPARE(home.dataFileBytes(), QByteArray(before == NoFile ? Added : before + Added));
    // clang-format on
}

QTEST_MAIN(SaveFaultsTest)
#include "tst_savefaults.moc"
