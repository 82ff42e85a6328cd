// The save through the one door the window uses (DataFileSession): which strategy a save
// takes, what it keeps of the file (its inode and time when nothing changed, its mode bits
// and owner), and what the user is told after an earlier failure. Real files in a temporary
// folder; the preloaded fault library (tests/faultshim) fails chosen calls.
#include "datafile/DataFileSession.h"
#include "datafile/disk/DataFileLocation.h"
#include "datafile/disk/DataFileRead.h"
#include "datafile/disk/FileStamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

#include "FaultShim.h"
#include "Fixture.h"

using datafile::FileChange;
using OnDisk = datafile::SaveResult::OnDisk;
using faultshim::Faults;

Q_DECLARE_METATYPE(FileChange)

namespace {

struct stat statOf(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        status.st_ino = 0;
    return status;
}

bool sameTimes(const struct stat &a, const struct stat &b)
{
    return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec
           && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Drive A in a folder of its own, and a session opened on it as the window opens one.
struct Drive {
    QTemporaryDir home;
    QString folder = home.filePath(QStringLiteral("A"));
    QString path = folder + QStringLiteral("/カロメス.txt");
    QByteArray old = encodedRecords(tableOf(3, QStringLiteral("古い")), 3);
    records::RecordTable table;
    std::unique_ptr<datafile::DataFileSession> session = std::make_unique<datafile::DataFileSession>();
    std::optional<FileChange> asked; // what the question at exit was about, if one came

    explicit Drive(bool withFile = true)
    {
        QDir().mkpath(folder);
        if (withFile)
            writeFile(path, old);
        datafile::setDataFolderForTests(folder);
    }
    ~Drive() { datafile::setDataFolderForTests(QString()); }
    datafile::OpenResult open() { return session->open(table); }
    // As a kill and a new start: the lock goes with the old session.
    datafile::OpenResult restart()
    {
        session = std::make_unique<datafile::DataFileSession>();
        return open();
    }
    datafile::SaveResult save(qint16 count)
    {
        return session->save(table, count, [this](FileChange change) {
            asked = change;
            return true;
        });
    }
    void link() const
    {
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(home.filePath(QStringLiteral("別名.txt"))).constData()), 0);
    }
};

using Deed = std::function<void(const Drive &)>;

} // namespace

class SaveStrategyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void anUntouchedExitLeavesTheFileAlone_data();
    void anUntouchedExitLeavesTheFileAlone();
    void modeBitsAndOwnerStay_data();
    void modeBitsAndOwnerStay();
    void aFileWithNoWriteBitIsNotMadeWritable_data();
    void aFileWithNoWriteBitIsNotMadeWritable();
    void whatChangedOnTheDiskIsToldTruly_data();
    void whatChangedOnTheDiskIsToldTruly();
    void aFileCutOffEarlierKeepsNamingItsCopy();

private:
    QTemporaryDir m_runtime;
    QTemporaryDir m_state;
};

void SaveStrategyTest::initTestCase()
{
    QString why;
    QVERIFY2(faultshim::attach(&why), qPrintable(why));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
}

// Nothing registered: the same bytes would be written, so nothing is; a file that other
// hands touched meanwhile is written as always, and where there was none, 終了 makes one.
void SaveStrategyTest::anUntouchedExitLeavesTheFileAlone_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<Deed>("deed"); // done to the file between the start and 終了
    QTest::addColumn<bool>("leftAlone");
    // clang-format off
    QTest::newRow("untouched")                      << true  << Deed([](const Drive &) {}) << true;
    QTest::newRow("the same bytes written again")   << true  << Deed([](const Drive &d) { writeFile(d.path, d.old); }) << false;
    QTest::newRow("a second name since the start")  << true  << Deed([](const Drive &d) { d.link(); }) << false;
    QTest::newRow("no file: 終了 makes one")        << false << Deed([](const Drive &) {}) << false;
    // clang-format on
}

void SaveStrategyTest::anUntouchedExitLeavesTheFileAlone()
{
    QFETCH(bool, withFile);
    QFETCH(Deed, deed);
    QFETCH(bool, leftAlone);
    Drive drive(withFile);
    const datafile::OpenResult opened = drive.open();
    QVERIFY(opened.mayGoOn());
    const struct stat before = statOf(drive.path);
    QTest::qWait(20); // a rewrite would have another time
    deed(drive);
    const struct stat touched = statOf(drive.path);
    const datafile::SaveResult saved = drive.save(opened.recCount);
    QVERIFY2(saved.ok, qPrintable(saved.errorString));
    QVERIFY(!drive.asked.has_value()); // nothing read would be lost: no question
    const struct stat after = statOf(drive.path);
    QCOMPARE(readFile(drive.path), withFile ? drive.old : QByteArray());
    QVERIFY(after.st_ino != 0);
    if (leftAlone) {
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY2(sameTimes(after, before), "the file was written");
    } else if (withFile) {
        QVERIFY2(!sameTimes(after, touched), "the file was left alone");
    }
    QCOMPARE(QDir(drive.folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("カロメス.txt")});
}

void SaveStrategyTest::modeBitsAndOwnerStay_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("othersFile"); // the file is nobody's (root only)
    // clang-format off
    QTest::newRow("setgid, 2664")              << 02664u << false;
    QTest::newRow("setuid, 4755")              << 04755u << false;
    QTest::newRow("sticky, 1644")              << 01644u << false;
    QTest::newRow("plain 0640")                << 0640u  << false;
    QTest::newRow("another user's, 2660")      << 02660u << true;
    // clang-format on
}

void SaveStrategyTest::modeBitsAndOwnerStay()
{
    QFETCH(uint, mode);
    QFETCH(bool, othersFile);
    if (othersFile && ::geteuid() != 0)
        QSKIP("a file of another user's that this one may write needs root here");
    Drive drive;
    const QByteArray name = QFile::encodeName(drive.path);
    if (othersFile)
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(name.constData(), mode), 0);
    const struct stat before = statOf(drive.path);
    QCOMPARE(before.st_mode & 07777, mode);
    const datafile::OpenResult opened = drive.open();
    QVERIFY(opened.mayGoOn());
    drive.table = tableOf(5, QStringLiteral("新しい"));
    const datafile::SaveResult saved = drive.save(5);
    QVERIFY2(saved.ok, qPrintable(saved.errorString));
    const struct stat after = statOf(drive.path);
    QCOMPARE(readFile(drive.path), encodedRecords(drive.table, 5));
    QCOMPARE(after.st_mode & 07777, mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
}

// Root may write any file; one without a single w bit is still protected, and not written.
void SaveStrategyTest::aFileWithNoWriteBitIsNotMadeWritable_data()
{
    QTest::addColumn<uint>("mode");
    QTest::newRow("0444") << 0444u;
    QTest::newRow("0400") << 0400u;
}

void SaveStrategyTest::aFileWithNoWriteBitIsNotMadeWritable()
{
    QFETCH(uint, mode);
    Drive drive;
    QCOMPARE(::chmod(QFile::encodeName(drive.path).constData(), mode), 0);
    const datafile::OpenResult opened = drive.open();
    QVERIFY(opened.mayGoOn());
    drive.table = tableOf(5, QStringLiteral("新しい"));
    const datafile::SaveResult saved = drive.save(5);
    QVERIFY(!saved.ok);
    QVERIFY2(saved.errorString.contains(QStringLiteral("書き込み禁止")), qPrintable(saved.errorString));
    QCOMPARE(saved.onDisk, OnDisk::OldFileWhole);
    QCOMPARE(readFile(drive.path), drive.old);
    QCOMPARE(statOf(drive.path).st_mode & 07777, mode);
}

// The question at exit names what really happened.
void SaveStrategyTest::whatChangedOnTheDiskIsToldTruly_data()
{
    QTest::addColumn<Deed>("deed");
    QTest::addColumn<QByteArray>("faults"); // on the data file's folder, during the check at exit
    QTest::addColumn<bool>("asked");
    QTest::addColumn<FileChange>("change");
    // clang-format off
    QTest::newRow("replaced by an identical copy")
        << Deed([](const Drive &d) { writeFile(d.path + QStringLiteral(".x"), d.old); QFile::remove(d.path); QFile::rename(d.path + QStringLiteral(".x"), d.path); })
        << QByteArray() << false << FileChange::SameBytes;
    QTest::newRow("truncated and restored")
        << Deed([](const Drive &d) { writeFile(d.path, QByteArray()); writeFile(d.path, d.old); }) << QByteArray() << false << FileChange::SameBytes;
    // chmod 200 as an ordinary user has it: the file no longer opens for reading.
    QTest::newRow("made unreadable (chmod 200)")
        << Deed([](const Drive &d) { QCOMPARE(::chmod(QFile::encodeName(d.path).constData(), 0200), 0); })
        << QByteArray("open:1:EACCES") << true << FileChange::BecameUnreadable;
    QTest::newRow("edited") << Deed([](const Drive &d) { writeFile(d.path, d.old + d.old); }) << QByteArray() << true << FileChange::Changed;
    // clang-format on
}

void SaveStrategyTest::whatChangedOnTheDiskIsToldTruly()
{
    QFETCH(Deed, deed);
    QFETCH(QByteArray, faults);
    QFETCH(bool, asked);
    QFETCH(FileChange, change);
    Drive drive;
    const datafile::OpenResult opened = drive.open();
    QVERIFY(opened.mayGoOn());
    QTest::qWait(20);
    deed(drive);
    drive.table = tableOf(5, QStringLiteral("新しい"));
    datafile::SaveResult saved;
    {
        const Faults on(drive.folder, faults);
        saved = drive.save(5);
        QVERIFY2(faults.isEmpty() || Faults::allFired(), "the fault never fired");
    }
    QVERIFY2(saved.ok, qPrintable(saved.errorString));
    QCOMPARE(drive.asked.has_value(), asked);
    if (asked)
        QCOMPARE(*drive.asked, change);
    else
        QCOMPARE(datafile::changeSince(datafile::FileStamp::withContents(drive.path), datafile::FileStamp::withContents(drive.path)),
                 FileChange::None);
}

// An in-place write left the file cut off and its copy whole: every later failure, one that
// does not reach the file included, says the file is incomplete and names the copy, in the
// same run and after a start that told of it.
void SaveStrategyTest::aFileCutOffEarlierKeepsNamingItsCopy()
{
    Drive drive;
    drive.link();
    datafile::OpenResult opened = drive.open();
    QVERIFY(opened.mayGoOn());
    drive.table = tableOf(40, QStringLiteral("新しい記録"));
    datafile::SaveResult saved;
    {
        const Faults on(drive.folder, "write:2:ENOSPC", 256);
        saved = drive.save(40);
    }
    QCOMPARE(saved.onDisk, OnDisk::FileMayBeIncomplete);
    const QString copy = saved.wholeCopy;
    QVERIFY(!copy.isEmpty());
    // The next try cannot even make its copy: the file is not touched, and is still cut off.
    {
        const Faults on(m_state.path(), "create:1:ENOSPC");
        saved = drive.save(40);
        QVERIFY(Faults::allFired());
    }
    QVERIFY(!saved.ok);
    QVERIFY2(saved.onDisk == OnDisk::FileMayBeIncomplete, qPrintable(saved.errorString));
    QCOMPARE(saved.wholeCopy, copy);

    // Killed now; the next start tells of the copy, and a failure then names it still.
    const records::RecordTable fresh = drive.table;
    opened = drive.restart();
    QVERIFY(!opened.unfinishedCopy.isEmpty());
    QCOMPARE(readFile(opened.unfinishedCopy), encodedRecords(fresh, 40));
    drive.table = fresh;
    {
        const Faults on(m_state.path(), "create:1:ENOSPC");
        saved = drive.save(40);
    }
    QVERIFY(!saved.ok);
    QVERIFY2(saved.onDisk == OnDisk::FileMayBeIncomplete, qPrintable(saved.errorString));
    QCOMPARE(saved.wholeCopy, opened.unfinishedCopy);
    QVERIFY(drive.save(40).ok);
    // Every record is in the file again; one the cut-off file held in part keeps the fields
    // it held as they were, so the bytes are not compared.
    records::RecordTable back;
    QCOMPARE(datafile::readDataFile(drive.path, back).recCount, qint16(40));
    for (int rec = 1; rec <= 40; ++rec)
        QCOMPARE(back.field(rec, records::Name), drive.table.field(rec, records::Name));
    QVERIFY(QFile::exists(opened.unfinishedCopy)); // told of, so the user's now
}

QTEST_GUILESS_MAIN(SaveStrategyTest)
#include "tst_savestrategy.moc"
