// What a save keeps that the user never touched: copies of the data file beside it, the
// file's ACL and extended attributes, its other names (hard links), and its records when the
// file must be written over in place and that fails. Real files in a temporary folder; the
// preloaded fault library (tests/faultshim) fails chosen calls, and fsetxattr is failed here.
#include "datafile/disk/DataFileWriter.h"
#include "datafile/disk/InPlaceWrite.h"
#include "datafile/disk/InstanceLock.h"
#include "datafile/disk/SaveLeftovers.h"
#include "datafile/disk/SystemReason.h"
#include "window/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "FaultShim.h"
#include "Fixture.h"

using records::RecordTable;
using OnDisk = datafile::SaveResult::OnDisk;

Q_DECLARE_METATYPE(OnDisk)

namespace {

// fsetxattr fails with this errno while it is not 0: a file system that takes no ACL.
int g_fsetxattrError = 0;

// access(W_OK) on this path fails with g_accessError: a file its mode or its immutable flag
// protects, which root could otherwise write.
QByteArray g_accessRefusedPath;
int g_accessError = 0;

} // namespace

extern "C" int fsetxattr(int fd, const char *name, const void *value, size_t size, int flags)
{
    if (g_fsetxattrError != 0) {
        errno = g_fsetxattrError;
        return -1;
    }
    using Real = int (*)(int, const char *, const void *, size_t, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fsetxattr"));
    return real(fd, name, value, size, flags);
}

extern "C" int access(const char *path, int mode)
{
    if (g_accessError != 0 && (mode & W_OK) && g_accessRefusedPath == path) {
        errno = g_accessError;
        return -1;
    }
    using Real = int (*)(const char *, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "access"));
    return real(path, mode);
}

namespace {

using faultshim::Faults;

struct stat statOf(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        status.st_ino = 0;
    return status;
}

QStringList entriesOf(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The tool's output, or a failed test when it cannot run.
QByteArray run(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool ran = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = ran;
    return process.readAllStandardOutput() + process.readAllStandardError();
}

// Everything the ACL and attribute tools tell of a file, names aside.
QByteArray attributesOf(const QString &path)
{
    return run(QStringLiteral("getfacl"), {QStringLiteral("--omit-header"), QStringLiteral("-n"), path})
           + run(QStringLiteral("getfattr"),
                 {QStringLiteral("--absolute-names"), QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("-"), path})
                 .replace(QFile::encodeName(path), "");
}

// The data file one folder down, as drive A lies in the program's folder, so that the
// whole copy of an in-place write goes beside drive A and not into /tmp.
struct Drive {
    QTemporaryDir home;
    QString folder = home.filePath(QStringLiteral("A"));
    QString path = folder + QStringLiteral("/カロメス.txt");
    QByteArray old = encodedRecords(tableOf(3, QStringLiteral("古い")), 3);
    RecordTable table = tableOf(40, QStringLiteral("新しい記録"));
    QByteArray fresh = encodedRecords(table, 40);

    Drive()
    {
        QDir().mkpath(folder);
        writeFile(path, old);
    }
    datafile::SaveResult save() const { return datafile::saveDataFile(path, table, 40); }
};

using Deed = std::function<void(const Drive &, const QString &leftover)>;

} // namespace

class SaveKeepsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void usersCopiesStayAndTheKilledSavesLeftoverGoes_data();
    void usersCopiesStayAndTheKilledSavesLeftoverGoes();
    void attributesAreKept_data();
    void attributesAreKept();
    void theFileStaysTheSameFile_data();
    void theFileStaysTheSameFile();
    void inPlaceWritesKeepAWholeCopy_data();
    void inPlaceWritesKeepAWholeCopy();
    void theFileIsNotTouchedBeforeItsCopyIsOnTheDisk_data();
    void theFileIsNotTouchedBeforeItsCopyIsOnTheDisk();
    void copiesDoNotPileUp();
    void noFolderOfTheUsersOwnNoWriteInPlace_data();
    void noFolderOfTheUsersOwnNoWriteInPlace();
    void notesLiveOnlyInTheUsersOwnFolder_data();
    void notesLiveOnlyInTheUsersOwnFolder();
    void aWriteProtectedFileIsTheReasonGiven_data();
    void aWriteProtectedFileIsTheReasonGiven();
    void anUnfinishedInPlaceWriteIsToldOnce_data();
    void anUnfinishedInPlaceWriteIsToldOnce();
    void whatACrashLeftIsSorted_data();
    void whatACrashLeftIsSorted();

private:
    QString stateFolder() const { return m_state.filePath(QStringLiteral("nadarimu")); }
    // The journal of an in-place write, and what else lies in the state folder.
    QStringList stateEntries() const { return entriesOf(stateFolder()); }

    QTemporaryDir m_runtime; // where the notes of temporary files go
    QTemporaryDir m_state;   // XDG_STATE_HOME: where the in-place write's copy goes
};

void SaveKeepsTest::initTestCase()
{
    QString why;
    QVERIFY2(faultshim::attach(&why), qPrintable(why));
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
}

// Each test starts with a state folder that holds nothing.
void SaveKeepsTest::init()
{
    for (const QString &name : stateEntries())
        QFile::remove(QDir(stateFolder()).filePath(name));
}

// A killed save left カロメス.txt.Uhcnin, a name that reads like a word, beside the user's own
// copies, whose names look as random as Qt's: only the file the save noted goes.
void SaveKeepsTest::usersCopiesStayAndTheKilledSavesLeftoverGoes_data()
{
    QTest::addColumn<Deed>("deed");    // done to the folder after the kill
    QTest::addColumn<bool>("removed"); // the leftover goes at the next save

    // clang-format off
    QTest::newRow("the leftover as the kill left it") << Deed([](const Drive &, const QString &) {}) << true;
    QTest::newRow("the user put a file of that name in its place")
        << Deed([](const Drive &, const QString &leftover) { QFile::remove(leftover); writeFile(leftover, "mine"); }) << false;
    QTest::newRow("the user gave it a second name")
        << Deed([](const Drive &d, const QString &leftover) { QVERIFY(::link(QFile::encodeName(leftover).constData(),
                                              QFile::encodeName(d.folder + QStringLiteral("/kept.txt")).constData()) == 0); }) << false;
    QTest::newRow("the user renamed it to keep it")
        << Deed([](const Drive &d, const QString &leftover) { QVERIFY(QFile::rename(leftover, d.folder + QStringLiteral("/カロメス.txt.keep"))); }) << false;
    // As cp does on ext2 without birth times: the leftover removed, its inode used again
    // for the user's copy under a name like Qt's, with other bytes.
    QTest::newRow("its inode used again for the user's copy")
        << Deed([](const Drive &d, const QString &leftover) { QVERIFY(QFile::rename(leftover, d.folder + QStringLiteral("/カロメス.txt.cpBack")));
                                                              QTest::qWait(20); writeFile(d.folder + QStringLiteral("/カロメス.txt.cpBack"), d.old); }) << false;
    QTest::newRow("it became the data file (killed after the rename)")
        << Deed([](const Drive &d, const QString &leftover) { QVERIFY(QFile::remove(d.path)); QVERIFY(QFile::rename(leftover, d.path)); })
        << false;
    // clang-format on
}

void SaveKeepsTest::usersCopiesStayAndTheKilledSavesLeftoverGoes()
{
    QFETCH(Deed, deed);
    QFETCH(bool, removed);
    const Drive drive;
    const QStringList copies = {QStringLiteral("カロメス.txt.MyCopy"), QStringLiteral("カロメス.txt.BackUp"),
                                QStringLiteral("カロメス.txt.oldBAK"), QStringLiteral("カロメス.txt.bakJan"),
                                QStringLiteral("カロメス.txt.qXbTfR"), QStringLiteral("カロメス.txt.backup")};
    for (const QString &name : copies)
        writeFile(drive.folder + u'/' + name, drive.old);

    // The state a save killed just before its rename leaves: the temporary file, noted.
    const QString leftover = drive.folder + QStringLiteral("/カロメス.txt.Uhcnin");
    writeFile(leftover, drive.fresh.left(100));
    const int fd = ::open(QFile::encodeName(leftover).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QVERIFY(datafile::noteTemporaryFile(drive.path, fd));
    ::close(fd);
    deed(drive, leftover);
    const QStringList before = entriesOf(drive.folder);

    const datafile::SaveResult saved = drive.save();
    QVERIFY2(saved.ok, qPrintable(saved.errorString));
    QCOMPARE(readFile(drive.path), drive.fresh);
    for (const QString &name : copies)
        QCOMPARE(readFile(drive.folder + u'/' + name), drive.old);
    QStringList expected = before;
    if (removed)
        expected.removeAll(QStringLiteral("カロメス.txt.Uhcnin"));
    QCOMPARE(entriesOf(drive.folder), expected);
    QVERIFY(!QFile::exists(datafile::temporaryFileNotePath(drive.path)));
}

void SaveKeepsTest::attributesAreKept_data()
{
    QTest::addColumn<QByteArrayList>("setup"); // shell commands on $F (the file) and $D (its folder)
    QTest::addColumn<int>("fsetxattrError");   // the system refuses every attribute on a new file
    QTest::addColumn<bool>("inPlace");

    // clang-format off
    QTest::newRow("ACL for another user, mask wider than the group")
        << QByteArrayList{"chmod 0640 \"$F\"", "setfacl -m u:nobody:rw \"$F\""} << 0 << false;
    QTest::newRow("a user attribute") << QByteArrayList{"setfattr -n user.note -v 'aus Bonn' \"$F\""} << 0 << false;
    QTest::newRow("ACL and two attributes")
        << QByteArrayList{"setfacl -m u:nobody:r,g:nogroup:rw \"$F\"", "setfattr -n user.a -v 1 \"$F\"", "setfattr -n user.b -v 0x00ff \"$F\""}
        << 0 << false;
    QTest::newRow("no ACL, in a folder whose default ACL a new file would get")
        << QByteArrayList{"chmod 0600 \"$F\"", "setfacl -d -m u:nobody:rw \"$D\""} << 0 << false;
    QTest::newRow("an ACL the new file cannot take: written in place")
        << QByteArrayList{"chmod 0640 \"$F\"", "setfacl -m u:nobody:rw \"$F\""} << EPERM << true;
    QTest::newRow("an attribute the new file cannot take: written in place")
        << QByteArrayList{"setfattr -n user.note -v x \"$F\""} << ENOTSUP << true;
    QTest::newRow("nothing to copy, though the system takes nothing")
        << QByteArrayList{"chmod 0604 \"$F\""} << EPERM << false;
    // clang-format on
}

void SaveKeepsTest::attributesAreKept()
{
    QFETCH(QByteArrayList, setup);
    QFETCH(int, fsetxattrError);
    QFETCH(bool, inPlace);
    const Drive drive;
    qputenv("F", QFile::encodeName(drive.path));
    qputenv("D", QFile::encodeName(drive.folder));
    for (const QByteArray &command : setup) {
        bool ok = false;
        const QByteArray said = run(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(command)}, &ok);
        if (!ok)
            QSKIP(("this file system or machine cannot: " + command + ": " + said).constData());
    }
    const QByteArray attributes = attributesOf(drive.path);
    const struct stat before = statOf(drive.path);

    g_fsetxattrError = fsetxattrError;
    const datafile::SaveResult saved = drive.save();
    g_fsetxattrError = 0;
    QVERIFY2(saved.ok, qPrintable(saved.errorString));
    QCOMPARE(readFile(drive.path), drive.fresh);
    const struct stat after = statOf(drive.path);
    QCOMPARE(QString::fromLocal8Bit(attributesOf(drive.path)), QString::fromLocal8Bit(attributes));
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino == before.st_ino, inPlace);
    QCOMPARE(entriesOf(drive.home.path()), QStringList{QStringLiteral("A")}); // no copy stays
    QCOMPARE(entriesOf(drive.folder), QStringList{QStringLiteral("カロメス.txt")});
}

// Each way a rename would make another file of it, or could not be done; and the plain
// case, which still saves by rename.
void SaveKeepsTest::theFileStaysTheSameFile_data()
{
    QTest::addColumn<Deed>("deed");
    QTest::addColumn<QByteArray>("faults"); // on the data file's folder
    QTest::addColumn<bool>("inPlace");

    // clang-format off
    QTest::newRow("one name: saved by rename") << Deed([](const Drive &, const QString &) {}) << QByteArray() << false;
    QTest::newRow("a second name in the same folder")
        << Deed([](const Drive &d, const QString &) { QVERIFY(::link(QFile::encodeName(d.path).constData(), QFile::encodeName(d.folder + QStringLiteral("/別名.txt")).constData()) == 0); })
        << QByteArray() << true;
    QTest::newRow("a second name in another folder")
        << Deed([](const Drive &d, const QString &) { QVERIFY(::link(QFile::encodeName(d.path).constData(), QFile::encodeName(d.home.filePath(QStringLiteral("控えの名.txt"))).constData()) == 0); })
        << QByteArray() << true;
    QTest::newRow("the rename refused, as a sticky folder does")
        << Deed([](const Drive &, const QString &) {}) << QByteArray("rename:1:EPERM") << true;
    QTest::newRow("the folder takes no new file")
        << Deed([](const Drive &, const QString &) {}) << QByteArray("create:1:EACCES") << true;
    QTest::newRow("a group the new file may not be given")
        << Deed([](const Drive &d, const QString &) { QCOMPARE(::chown(QFile::encodeName(d.path).constData(), 0, 8), 0); })
        << QByteArray("fchown:1:EPERM") << true;
    // clang-format on
}

void SaveKeepsTest::theFileStaysTheSameFile()
{
    QFETCH(Deed, deed);
    QFETCH(QByteArray, faults);
    QFETCH(bool, inPlace);
    if (faults.startsWith("fchown") && ::geteuid() != 0)
        QSKIP("a file of another group than a new file gets needs root here");
    const Drive drive;
    deed(drive, QString());
    const struct stat before = statOf(drive.path);
    const QStringList entries = entriesOf(drive.folder);

    datafile::SaveResult saved;
    {
        const Faults on(drive.folder, faults);
        saved = drive.save();
        QVERIFY2(faults.isEmpty() || Faults::allFired(), "a fault of the row never fired");
    }
    QVERIFY2(saved.ok, qPrintable(saved.errorString));
    const struct stat after = statOf(drive.path);
    QCOMPARE(readFile(drive.path), drive.fresh);
    QCOMPARE(after.st_ino == before.st_ino, inPlace);
    QCOMPARE(after.st_nlink, before.st_nlink);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(entriesOf(drive.folder), entries);
    QVERIFY(!entriesOf(drive.home.path()).join(u' ').contains(QStringLiteral("控え）")));
}

// The file is written over in place and that fails: the complete new content stays in the
// copy in the state folder, which the user is told of; the next save works, and the copy,
// whose records the file then holds, goes.
void SaveKeepsTest::inPlaceWritesKeepAWholeCopy_data()
{
    QTest::addColumn<bool>("linked");       // a second name: written in place from the start
    QTest::addColumn<QByteArray>("faults"); // on the data file's folder, or on the state folder
    QTest::addColumn<bool>("faultsOnCopy"); // the faults are on the state folder, where the copy goes
    QTest::addColumn<int>("error");
    QTest::addColumn<OnDisk>("onDisk");

    // The temporary file written before the rename is refused takes this many writes; the
    // in-place write's second comes after them.
    const int before = (encodedRecords(tableOf(40, QStringLiteral("新しい記録")), 40).size() + 255) / 256;
    const QByteArray second = QByteArray::number(before + 2);
    // clang-format off
    QTest::newRow("linked, the 2nd write fails")             << true  << QByteArray("write:2:ENOSPC")                  << false << ENOSPC << OnDisk::FileMayBeIncomplete;
    QTest::newRow("linked, the 1st write fails: untouched")  << true  << QByteArray("write:1:EIO")                     << false << EIO    << OnDisk::OldFileWhole;
    QTest::newRow("linked, the 1st write: disk full")        << true  << QByteArray("write:1:ENOSPC")                  << false << ENOSPC << OnDisk::OldFileWhole;
    QTest::newRow("rename refused, the 1st write: quota")    << false << "rename:1:EPERM,write:" + QByteArray::number(before + 1) + ":EDQUOT" << false << EDQUOT << OnDisk::OldFileWhole;
    QTest::newRow("linked, the sync fails")                  << true  << QByteArray("fsync:1:EIO")                     << false << EIO    << OnDisk::FileMayBeIncomplete;
    QTest::newRow("rename refused, then a write fails")      << false << "rename:1:EPERM,write:" + second + ":EDQUOT" << false << EDQUOT << OnDisk::FileMayBeIncomplete;
    QTest::newRow("no new file, then the 3rd write fails")   << false << QByteArray("create:1:EACCES,write:3:EDQUOT")  << false << EDQUOT << OnDisk::FileMayBeIncomplete;
    QTest::newRow("rename refused, the file not writable")   << false << QByteArray("rename:1:EPERM,open:1:EACCES")   << false << EACCES << OnDisk::OldFileWhole;
    QTest::newRow("no copy can be made: not written")        << true  << QByteArray("create:1:ENOSPC")                 << true  << ENOSPC << OnDisk::OldFileWhole;
    QTest::newRow("the copy's write fails: not written")     << true  << QByteArray("write:1:EIO")                     << true  << EIO    << OnDisk::OldFileWhole;
    QTest::newRow("the copy's sync fails: not written")      << true  << QByteArray("fsync:1:EIO")                     << true  << EIO    << OnDisk::OldFileWhole;
    QTest::newRow("the copy's rename fails: not written")    << true  << QByteArray("rename:1:EIO")                    << true  << EIO    << OnDisk::OldFileWhole;
    QTest::newRow("its folder's sync fails: not written")    << true  << QByteArray("fsyncdir:1:EIO")                  << true  << EIO    << OnDisk::OldFileWhole;
    // clang-format on
}

void SaveKeepsTest::inPlaceWritesKeepAWholeCopy()
{
    QFETCH(bool, linked);
    QFETCH(QByteArray, faults);
    QFETCH(bool, faultsOnCopy);
    QFETCH(int, error);
    QFETCH(OnDisk, onDisk);
    const Drive drive;
    const QString otherName = drive.home.filePath(QStringLiteral("別名.txt"));
    if (linked)
        QCOMPARE(::link(QFile::encodeName(drive.path).constData(), QFile::encodeName(otherName).constData()), 0);
    const struct stat before = statOf(drive.path);

    datafile::SaveResult saved;
    {
        const Faults on(faultsOnCopy ? m_state.path() : drive.folder, faults, 256);
        saved = drive.save();
        QVERIFY2(Faults::allFired(), "a fault of the row never fired");
    }
    QVERIFY2(!saved.ok, "saved despite the faults");
    QVERIFY2(saved.onDisk == onDisk, qPrintable(saved.errorString));
    QVERIFY2(saved.errorString.contains(datafile::systemReason(error)), qPrintable(saved.errorString));
    QCOMPARE(statOf(drive.path).st_ino, before.st_ino);
    QCOMPARE(entriesOf(drive.folder), QStringList{QStringLiteral("カロメス.txt")});
    const QString message = window::saveFailedMessage(QStringLiteral("A:\\カロメス.txt"), drive.path, saved.errorString, saved.onDisk,
                                                      saved.wholeCopy);
    const QByteArray left = readFile(drive.path);
    if (onDisk == OnDisk::FileMayBeIncomplete) {
        // Never emptied first: what is there is the old file or the start of the new one.
        QVERIFY2(left == drive.old || drive.fresh.startsWith(left), left.left(80).toHex().constData());
        QCOMPARE(QFileInfo(saved.wholeCopy).absolutePath(), stateFolder());
        QCOMPARE(stateEntries(), QStringList{QFileInfo(saved.wholeCopy).fileName()});
        QCOMPARE(readFile(saved.wholeCopy), drive.fresh);
        QCOMPARE(statOf(saved.wholeCopy).st_mode & 0777, mode_t(0600));
        QVERIFY2(message.contains(QStringLiteral("ファイルは不完全です。")), qPrintable(message));
        QVERIFY2(message.contains(saved.wholeCopy), qPrintable(message));
    } else {
        QCOMPARE(left, drive.old);
        QVERIFY(saved.wholeCopy.isEmpty());
        QCOMPARE(stateEntries(), QStringList()); // no copy, whole or not, is left
        QVERIFY2(message.contains(QStringLiteral("前のファイルはそのまま残っています。")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("不完全")), qPrintable(message));
    }
    QStringList home{QStringLiteral("A")};
    if (linked)
        home << QStringLiteral("別名.txt");
    home.sort();
    QCOMPARE(entriesOf(drive.home.path()), home);

    // Once the fault is gone the save works, and the file holds what the copy held.
    const datafile::SaveResult again = drive.save();
    QVERIFY2(again.ok, qPrintable(again.errorString));
    QCOMPARE(readFile(drive.path), drive.fresh);
    QCOMPARE(stateEntries(), QStringList());
    if (linked)
        QCOMPARE(readFile(otherName), drive.fresh);
}

// Before the file is opened for writing, its complete copy is on the disk: written, synced,
// renamed from its temporary name, its folder synced (each of these fails in turn above, and
// the file is then untouched). Here the first write over the file fails: the file is as it
// was, not emptied at the open, and its copy is named.
void SaveKeepsTest::theFileIsNotTouchedBeforeItsCopyIsOnTheDisk_data()
{
    QTest::addColumn<QByteArray>("faults"); // on the data file's folder
    QTest::addColumn<bool>("copyKept");     // the file may be cut off, so its copy stays
    QTest::newRow("the first write over the file") << QByteArray("write:1:EIO") << false;
    QTest::newRow("the second write over the file") << QByteArray("write:2:EIO") << true;
    QTest::newRow("the sync, all written") << QByteArray("fsync:1:EIO") << true;
}

void SaveKeepsTest::theFileIsNotTouchedBeforeItsCopyIsOnTheDisk()
{
    QFETCH(QByteArray, faults);
    QFETCH(bool, copyKept);
    const Drive drive;
    QCOMPARE(
        ::link(QFile::encodeName(drive.path).constData(), QFile::encodeName(drive.home.filePath(QStringLiteral("別名.txt"))).constData()),
        0);
    datafile::SaveResult saved;
    {
        const Faults on(drive.folder, faults, 256); // short writes, so that there is a second
        saved = drive.save();
        QVERIFY2(Faults::allFired(), "the fault never fired");
    }
    QVERIFY(!saved.ok);
    const QByteArray left = readFile(drive.path);
    QVERIFY2(left == drive.old || drive.fresh.startsWith(left), left.left(80).toHex().constData());
    QCOMPARE(left == drive.old, faults == "write:1:EIO");
    if (copyKept)
        QCOMPARE(readFile(saved.wholeCopy), drive.fresh);
    else
        QCOMPARE(stateEntries(), QStringList()); // the file was not touched: no copy to tell of
    QVERIFY(drive.save().ok);
}

// Failure after failure leaves one copy, the newest: never （控え 2）, （控え 3）.
void SaveKeepsTest::copiesDoNotPileUp()
{
    Drive drive;
    QCOMPARE(
        ::link(QFile::encodeName(drive.path).constData(), QFile::encodeName(drive.home.filePath(QStringLiteral("別名.txt"))).constData()),
        0);
    QString firstCopy;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        drive.table = tableOf(40 + attempt, QStringLiteral("試し%1").arg(attempt));
        datafile::SaveResult saved;
        {
            const Faults on(drive.folder, "write:2:ENOSPC", 256);
            saved = datafile::saveDataFile(drive.path, drive.table, qint16(40 + attempt));
        }
        QVERIFY(!saved.ok);
        if (firstCopy.isEmpty())
            firstCopy = saved.wholeCopy;
        QCOMPARE(saved.wholeCopy, firstCopy);
        QCOMPARE(readFile(saved.wholeCopy), encodedRecords(drive.table, qint16(40 + attempt)));
        QCOMPARE(stateEntries().size(), 1);
    }
    // A failure that does not reach the file still names the copy: the file stays cut off.
    {
        const Faults on(drive.folder, "open:1:EACCES");
        const datafile::SaveResult saved = datafile::saveDataFile(drive.path, drive.table, 43);
        QVERIFY(!saved.ok);
        QVERIFY2(saved.onDisk == OnDisk::FileMayBeIncomplete, qPrintable(saved.errorString));
        QCOMPARE(saved.wholeCopy, firstCopy);
    }
    QVERIFY(datafile::saveDataFile(drive.path, drive.table, 43).ok);
    QCOMPARE(stateEntries(), QStringList());
}

// Where the state folder is not the user's own, or there is none, no copy goes anywhere
// else (the folder above drive A, /tmp): the file is not written over, and the user is told.
void SaveKeepsTest::noFolderOfTheUsersOwnNoWriteInPlace_data()
{
    QTest::addColumn<QByteArray>("setup"); // shell commands; $S is XDG_STATE_HOME
    QTest::addColumn<bool>("noHome");      // neither XDG_STATE_HOME nor HOME is set
    // clang-format off
    QTest::newRow("open to the group")   << QByteArray("mkdir -m 0770 \"$S/nadarimu\"") << false;
    QTest::newRow("another user's")      << QByteArray("mkdir -m 0700 \"$S/nadarimu\" && chown nobody \"$S/nadarimu\"") << false;
    QTest::newRow("a link to a folder")  << QByteArray("mkdir -m 0700 \"$S/elsewhere\" && ln -s elsewhere \"$S/nadarimu\"") << false;
    QTest::newRow("a file in its place") << QByteArray("touch \"$S/nadarimu\"") << false;
    QTest::newRow("no home at all")      << QByteArray("true") << true;
    // clang-format on
}

void SaveKeepsTest::noFolderOfTheUsersOwnNoWriteInPlace()
{
    QFETCH(QByteArray, setup);
    QFETCH(bool, noHome);
    if (setup.contains("chown") && ::geteuid() != 0)
        QSKIP("giving a folder to another user needs root");
    const QTemporaryDir state;
    qputenv("S", QFile::encodeName(state.path()));
    bool ok = false;
    const QByteArray said = run(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(setup)}, &ok);
    QVERIFY2(ok, said.constData());
    const QByteArray home = qgetenv("HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    if (noHome) {
        qunsetenv("XDG_STATE_HOME");
        qunsetenv("HOME");
    }
    const Drive drive;
    QCOMPARE(
        ::link(QFile::encodeName(drive.path).constData(), QFile::encodeName(drive.home.filePath(QStringLiteral("別名.txt"))).constData()),
        0);
    const QStringList stateBefore = entriesOf(state.path());
    const datafile::SaveResult saved = drive.save();
    qputenv("HOME", home);
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    QVERIFY(!saved.ok);
    QVERIFY2(saved.onDisk == OnDisk::OldFileWhole, qPrintable(saved.errorString));
    QVERIFY2(saved.errorString.contains(QStringLiteral("控え")), qPrintable(saved.errorString));
    QCOMPARE(readFile(drive.path), drive.old);
    QCOMPARE(entriesOf(state.path()), stateBefore);
    QStringList homeEntries{QStringLiteral("A"), QStringLiteral("別名.txt")};
    QCOMPARE(entriesOf(drive.home.path()), homeEntries);
    QCOMPARE(entriesOf(drive.folder), QStringList{QStringLiteral("カロメス.txt")});
}

// The lock and the note of a temporary file: in the state folder, whatever XDG_RUNTIME_DIR
// names, so that every start on one file meets at one lock; never in /tmp.
void SaveKeepsTest::notesLiveOnlyInTheUsersOwnFolder_data()
{
    QTest::addColumn<QByteArray>("setup"); // shell commands; $R is a fresh folder to be XDG_RUNTIME_DIR
    QTest::addColumn<bool>("unset");       // XDG_RUNTIME_DIR not set at all
    // clang-format off
    QTest::newRow("the user's own")       << QByteArray("chmod 0700 \"$R\"") << false;
    QTest::newRow("not set")              << QByteArray("true")              << true;
    QTest::newRow("open to all")          << QByteArray("chmod 1777 \"$R\"") << false;
    QTest::newRow("another user's")       << QByteArray("chmod 0700 \"$R\" && chown nobody \"$R\"") << false;
    QTest::newRow("a link to the user's") << QByteArray("mkdir -m 0700 \"$R.real\" && rmdir \"$R\" && ln -s \"$R.real\" \"$R\"") << false;
    // clang-format on
}

void SaveKeepsTest::notesLiveOnlyInTheUsersOwnFolder()
{
    QFETCH(QByteArray, setup);
    QFETCH(bool, unset);
    if (setup.contains("chown") && ::geteuid() != 0)
        QSKIP("giving a folder to another user needs root");
    const QTemporaryDir scratch;
    const QString runtime = scratch.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkdir(runtime));
    qputenv("R", QFile::encodeName(runtime));
    bool ok = false;
    const QByteArray said = run(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(setup)}, &ok);
    QVERIFY2(ok, said.constData());
    if (unset)
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const Drive drive;
    const QString lock = datafile::lockFilePathFor(drive.path);
    const QString note = datafile::temporaryFileNotePath(drive.path);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QCOMPARE(QFileInfo(lock).absolutePath(), stateFolder());
    QCOMPARE(QFileInfo(note).absolutePath(), QFileInfo(lock).absolutePath());
    QVERIFY(!lock.startsWith(QDir::tempPath() + QStringLiteral("/nadarimu")));
}

// A write over the file that stops half-way (as a kill or a power cut leaves it, or a
// failure) is told at the next start with its copy, once; the copy is then the user's and
// no later save removes it. A file whole again, or a copy never finished, leaves nothing to
// tell, and nothing behind.
void SaveKeepsTest::anUnfinishedInPlaceWriteIsToldOnce_data()
{
    QTest::addColumn<QByteArray>("faults");      // on the data file's folder, at the first save
    QTest::addColumn<QByteArray>("againFaults"); // a second save in place, under these faults
    QTest::addColumn<bool>("savedAgain");        // a last save, by the rename, without faults
    QTest::addColumn<bool>("copyRemoved");       // the user removes the copy before the start
    QTest::addColumn<bool>("rebooted");          // the runtime folder is emptied before the start
    QTest::addColumn<bool>("told");
    // clang-format off
    QTest::newRow("the write stopped half-way")       << QByteArray("write:2:EIO")   << QByteArray()                << false << false << false << true;
    QTest::newRow("stopped, then a power cut")        << QByteArray("write:2:EIO")   << QByteArray()                << false << false << true  << true;
    QTest::newRow("the sync failed, all written")     << QByteArray("fsync:1:EIO")   << QByteArray()                << false << false << false << false;
    QTest::newRow("stopped, then saved whole")        << QByteArray("write:2:EIO")   << QByteArray()                << true  << false << false << false;
    QTest::newRow("stopped, then it would not open")  << QByteArray("write:2:EIO")   << QByteArray("open:1:EACCES") << false << false << false << true;
    QTest::newRow("stopped, the copy since removed")  << QByteArray("write:2:EIO")   << QByteArray()                << false << true  << false << false;
    QTest::newRow("written whole")                    << QByteArray()                << QByteArray()                << false << false << false << false;
    QTest::newRow("the file could not be opened")     << QByteArray("open:1:EACCES") << QByteArray()                << false << false << false << false;
    // clang-format on
}

void SaveKeepsTest::anUnfinishedInPlaceWriteIsToldOnce()
{
    QFETCH(QByteArray, faults);
    QFETCH(QByteArray, againFaults);
    QFETCH(bool, savedAgain);
    QFETCH(bool, copyRemoved);
    QFETCH(bool, rebooted);
    QFETCH(bool, told);
    const Drive drive;
    // A second name: the save writes over the file in place.
    QCOMPARE(
        ::link(QFile::encodeName(drive.path).constData(), QFile::encodeName(drive.home.filePath(QStringLiteral("別名.txt"))).constData()),
        0);
    datafile::SaveResult saved;
    {
        const Faults on(drive.folder, faults, 256);
        saved = drive.save();
    }
    QCOMPARE(saved.ok, faults.isEmpty());
    const QString copy = saved.wholeCopy;
    if (!againFaults.isEmpty()) {
        const Faults on(drive.folder, againFaults, 256);
        QVERIFY(!drive.save().ok);
    }
    if (savedAgain) { // by the rename, the second name gone
        QVERIFY(QFile::remove(drive.home.filePath(QStringLiteral("別名.txt"))));
        QVERIFY(drive.save().ok);
    }
    if (copyRemoved)
        QVERIFY(QFile::remove(copy));
    if (rebooted) {
        for (const QString &name : entriesOf(m_runtime.path()))
            QVERIFY(QFile::remove(m_runtime.filePath(name)));
    }
    const QString atStart = datafile::takeUnfinishedInPlaceCopy(drive.path);
    QCOMPARE(atStart.isEmpty(), !told);
    if (told) {
        QCOMPARE(readFile(atStart), drive.fresh);
        QCOMPARE(QFileInfo(atStart).absolutePath(), stateFolder());
        QCOMPARE(stateEntries(), QStringList{QFileInfo(atStart).fileName()});
    } else {
        QCOMPARE(stateEntries(), QStringList());
    }
    QCOMPARE(datafile::takeUnfinishedInPlaceCopy(drive.path), QString());
    // Told once, the copy is the user's: a save that succeeds leaves it.
    QVERIFY(drive.save().ok);
    QCOMPARE(stateEntries().size(), told ? 1 : 0);
    if (told)
        QVERIFY(QFile::remove(atStart));
}

// At the next start: a copy never renamed into place (killed while it was written) is
// removed, the file untouched; a copy whose bytes the file holds (killed after the write)
// is removed too. Neither is told.
void SaveKeepsTest::whatACrashLeftIsSorted_data()
{
    QTest::addColumn<QByteArray>("faults"); // on the data file's folder: where the crash came; none: in the copy
    QTest::addColumn<QString>("left");      // with no faults, the copy's name as the kill left it: ".part" or whole
    QTest::addColumn<QByteArray>("file");   // "old", "fresh" or "torn": what the data file holds then
    QTest::addColumn<bool>("told");
    // clang-format off
    QTest::newRow("killed while the copy was written")  << QByteArray()              << QStringLiteral(".txt.part") << QByteArray("old")   << false;
    QTest::newRow("killed before the file was touched") << QByteArray()              << QStringLiteral(".txt")      << QByteArray("old")   << true;
    QTest::newRow("stopped while the file was written") << QByteArray("write:2:EIO") << QString()                   << QByteArray("torn")  << true;
    QTest::newRow("killed after the file was written")  << QByteArray("fsync:1:EIO") << QString()                   << QByteArray("fresh") << false;
    // clang-format on
}

void SaveKeepsTest::whatACrashLeftIsSorted()
{
    QFETCH(QByteArray, faults);
    QFETCH(QString, left);
    QFETCH(QByteArray, file);
    QFETCH(bool, told);
    const Drive drive;
    QCOMPARE(
        ::link(QFile::encodeName(drive.path).constData(), QFile::encodeName(drive.home.filePath(QStringLiteral("別名.txt"))).constData()),
        0);
    if (faults.isEmpty()) {
        // The copy, as a kill while it was written (its temporary name) or just after it leaves it.
        QVERIFY(QDir().mkpath(stateFolder()));
        QVERIFY(QFile::setPermissions(stateFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const bool part = left.endsWith(QStringLiteral(".part"));
        writeFile(stateFolder() + (part ? QStringLiteral("/.") : QStringLiteral("/")) + QStringLiteral("カロメス（控え）-")
                      + datafile::dataFileKey(drive.path).left(8) + left,
                  part ? drive.fresh.left(100) : drive.fresh);
    } else {
        const Faults on(drive.folder, faults, 256);
        QVERIFY(!drive.save().ok);
    }
    const QByteArray there = readFile(drive.path);
    if (file == "torn")
        QVERIFY(there != drive.old && there != drive.fresh && there.startsWith(drive.fresh.left(256)));
    else
        QCOMPARE(there, file == "old" ? drive.old : drive.fresh);
    QCOMPARE(stateEntries().size(), 1);
    const QString atStart = datafile::takeUnfinishedInPlaceCopy(drive.path);
    QCOMPARE(atStart.isEmpty(), !told);
    QCOMPARE(stateEntries().size(), told ? 1 : 0);
    if (told) {
        QCOMPARE(readFile(atStart), drive.fresh);
        QVERIFY(QFile::remove(atStart));
    }
}

// A file that refuses writing, in a folder that takes new files: the message says so, not
// that the folder refused, and nothing is written or left.
void SaveKeepsTest::aWriteProtectedFileIsTheReasonGiven_data()
{
    QTest::addColumn<int>("error");
    QTest::newRow("its mode") << EACCES;
    QTest::newRow("its immutable flag") << EPERM;
}

void SaveKeepsTest::aWriteProtectedFileIsTheReasonGiven()
{
    QFETCH(int, error);
    const Drive drive;
    g_accessRefusedPath = QFile::encodeName(drive.path);
    g_accessError = error;
    datafile::SaveResult saved;
    {
        // As the protected file would: it does not open for writing either.
        const Faults on(drive.folder, "open:1+:" + QByteArray(error == EPERM ? "EPERM" : "EACCES"));
        saved = drive.save();
    }
    g_accessError = 0;
    QVERIFY(!saved.ok);
    QVERIFY2(saved.onDisk == OnDisk::OldFileWhole, qPrintable(saved.errorString));
    QVERIFY2(saved.errorString.contains(QStringLiteral("ファイルが書き込み禁止になっています")), qPrintable(saved.errorString));
    QVERIFY2(!saved.errorString.contains(QStringLiteral("フォルダ")), qPrintable(saved.errorString));
    QCOMPARE(readFile(drive.path), drive.old);
    QCOMPARE(entriesOf(drive.folder), QStringList{QStringLiteral("カロメス.txt")});
    QCOMPARE(entriesOf(drive.home.path()), QStringList{QStringLiteral("A")});
}

QTEST_GUILESS_MAIN(SaveKeepsTest)
#include "tst_savekeeps.moc"
