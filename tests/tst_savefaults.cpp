// The save against failing system calls. A preloaded library (tests/faultshim) fails one
// call of the save at a time with the error it really returns; after each, the old file or
// the new one is whole, never a mix, the user is told why, and the next save succeeds.
#include "datafile/DataFileLocation.h"
#include "datafile/DataFileWriter.h"
#include "datafile/SystemReason.h"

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

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "Fixture.h"

using records::RecordTable;
using OnDisk = datafile::SaveResult::OnDisk;

Q_DECLARE_METATYPE(OnDisk)

namespace {

// Faults for as long as it lives, on paths under folder.
class Faults {
public:
    Faults(const QString &folder, const QByteArray &spec, int writeMax = 0)
    {
        qputenv("NADARIMU_FAULT_PATH", folder.toLocal8Bit());
        qputenv("NADARIMU_FAULTS", spec);
        if (writeMax > 0)
            qputenv("NADARIMU_FAULT_WRITE_MAX", QByteArray::number(writeMax));
    }
    ~Faults()
    {
        qunsetenv("NADARIMU_FAULTS");
        qunsetenv("NADARIMU_FAULT_WRITE_MAX");
    }
};

RecordTable tableOf(int count, const QString &name)
{
    RecordTable table;
    for (int rec = 1; rec <= count; ++rec) {
        table.setField(rec, records::Name, name + QString::number(rec));
        table.setField(rec, records::Reki, QStringLiteral("2"));
    }
    return table;
}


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
    void existenceTestFailures_data();
    void existenceTestFailures();
    void fileSizeLimitIsAFailureNotATornFile();
    void failedSaveThroughTheWindow();
};

void SaveFaultsTest::initTestCase()
{
    app::setUpApplication(*qApp);
    if (!dlsym(RTLD_DEFAULT, "nadarimu_faultshim_loaded"))
        QFAIL("the fault library is not preloaded (LD_PRELOAD)");
}

void SaveFaultsTest::eachCallOfTheSaveFails_data()
{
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
    QTest::newRow("no file before, link:1:EIO") << false << QByteArray("link:1:EIO") << EIO << OnDisk::NoFileBefore;
    QTest::newRow("no file before, write:2:EDQUOT") << false << QByteArray("write:2:EDQUOT") << EDQUOT
                                                    << OnDisk::NoFileBefore;

    // A folder that lets no new file be made, where the file itself may be written.
    QTest::newRow("create:1:EACCES, written in place") << true << QByteArray("create:1:EACCES") << 0
                                                       << OnDisk::OldFileWhole;
    QTest::newRow("create:1:EACCES, and the file may not be written either")
        << true << QByteArray("create:1:EACCES,open:1:EACCES") << EACCES << OnDisk::OldFileWhole;
    QTest::newRow("create:1:EACCES, in-place write:2:ENOSPC")
        << true << QByteArray("create:1:EACCES,write:2:ENOSPC") << ENOSPC << OnDisk::FileMayBeIncomplete;
    QTest::newRow("create:1:EACCES, in-place fsync:1:EIO")
        << true << QByteArray("create:1:EACCES,fsync:1:EIO") << EIO << OnDisk::FileMayBeIncomplete;
    // Where the user may not give the file its old group, the save goes on.
    QTest::newRow("fchown:1:EPERM is no failure") << true << QByteArray("fchown:1:EPERM") << 0 << OnDisk::OldFileWhole;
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
        case OnDisk::OldFileWhole: QCOMPARE(after, old); break;
        case OnDisk::NoFileBefore: QCOMPARE(after, QByteArray("<missing>")); break;
        case OnDisk::NewFileNotConfirmed: QCOMPARE(after, fresh); break;
        case OnDisk::FileMayBeIncomplete: QVERIFY2(after != old && fresh.startsWith(after), after.left(80).toHex().constData()); break;
        }
    }
    QCOMPARE(folderEntries(dir.path()), oldFile || error == 0 || onDisk == OnDisk::NewFileNotConfirmed
                                            ? QStringList{QStringLiteral("カロメス.txt")}
                                            : QStringList());

    // Once the fault is gone, saving again gives the whole new file.
    const datafile::SaveResult again = datafile::saveDataFile(path, table, 40);
    QVERIFY2(again.ok, qPrintable(again.errorString));
    QCOMPARE(readFile(path), fresh);
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("カロメス.txt")});
}

void SaveFaultsTest::existenceTestFailures_data()
{
    QTest::addColumn<QByteArray>("faults");
    QTest::addColumn<int>("error");
    QTest::newRow("no permission on the folder") << QByteArray("stat:1:EACCES") << EACCES;
    QTest::newRow("I/O error") << QByteArray("stat:1:EIO") << EIO;
    QTest::newRow("drive not ready") << QByteArray("stat:1:ENXIO") << ENXIO;
    QTest::newRow("no such file") << QByteArray("stat:1:ENOENT") << 0;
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
    const bool bufferedOk = buffered.open(QIODevice::WriteOnly) && buffered.write(bytes) == bytes.size()
                         && buffered.commit();
    QSaveFile ours(dir.filePath(QStringLiteral("ours.txt")));
    writeFile(ours.fileName(), old);
    const datafile::SaveResult result = datafile::commitBytes(ours, bytes);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    // What the limit does to a buffered save, so that this test shows a real fault.
    QVERIFY(bufferedOk);
    QCOMPARE(readFile(path).size(), 1024);

    QVERIFY(!result.ok);
    QCOMPARE(result.onDisk, OnDisk::OldFileWhole);
    QVERIFY2(result.errorString.contains(datafile::systemReason(EFBIG)), qPrintable(result.errorString));
    QCOMPARE(readFile(ours.fileName()), old);
}

void SaveFaultsTest::failedSaveThroughTheWindow()
{
    DataHome home;
    const QByteArray old = recordLines(2);
    home.writeDataFile(old);
    window::Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    form.cmdFF->click();
    form.cmdFF->click();
    form.txtName->setText(QStringLiteral("三人目"));
    form.amdAdd->click();

    MessageWatcher watcher(home);
    {
        const Faults on(QFileInfo(home.dataFile()).absolutePath(), "fsync:1:EIO");
        form.cmdExit->click();
    }
    QCOMPARE(watcher.seen.size(), 2);
    const QString &text = watcher.seen[1].text;
    QVERIFY2(text.contains(QStringLiteral("理由: 書き込み中にエラーが起きました（ディスクの読み書き中にエラーが起きました）。")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("前のファイルはそのまま残っています。")));
    QVERIFY(form.isVisible());
    QCOMPARE(home.dataFileBytes(), old);

    form.cmdExit->click();
    QCOMPARE(watcher.seen.size(), 3);
    QVERIFY(!form.isVisible());
    QCOMPARE(home.dataFileBytes(), old + "\"\x8E\x4F\x90\x6C\x96\xDA\",2,\"\",12,1,0,0\r\n");
}

QTEST_MAIN(SaveFaultsTest)
#include "tst_savefaults.moc"
