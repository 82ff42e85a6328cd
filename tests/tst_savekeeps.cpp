// What a save keeps that the user never touched: copies of the data file beside it, the
// file's ACL and extended attributes, its other names (hard links), and its records when the
// file must be written over in place and that fails. Real files in a temporary folder; the
// preloaded fault library (tests/faultshim) fails chosen calls, and fsetxattr is failed here.
#include "datafile/disk/DataFileWriter.h"
#include "datafile/disk/InPlaceWrite.h"
#include "datafile/disk/SaveLeftovers.h"
#include "datafile/disk/SystemReason.h"
#include "window/Messages.h"

#include <QDir>
#include <QFile>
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
    void usersCopiesStayAndTheKilledSavesLeftoverGoes_data();
    void usersCopiesStayAndTheKilledSavesLeftoverGoes();
    void attributesAreKept_data();
    void attributesAreKept();
    void theFileStaysTheSameFile_data();
    void theFileStaysTheSameFile();
    void inPlaceWritesKeepAWholeCopy_data();
    void inPlaceWritesKeepAWholeCopy();
    void noFolderTakesTheWholeCopy();
    void aWriteProtectedFileIsTheReasonGiven_data();
    void aWriteProtectedFileIsTheReasonGiven();
    void anUnfinishedInPlaceWriteIsToldOnce_data();
    void anUnfinishedInPlaceWriteIsToldOnce();

private:
    QTemporaryDir m_runtime; // where the notes of temporary files go
};

void SaveKeepsTest::initTestCase()
{
    QString why;
    QVERIFY2(faultshim::attach(&why), qPrintable(why));
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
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
// copy, which the user is told of; the next save works and leaves the copy to the user.
void SaveKeepsTest::inPlaceWritesKeepAWholeCopy_data()
{
    QTest::addColumn<bool>("linked");       // a second name: written in place from the start
    QTest::addColumn<QByteArray>("faults"); // on the data file's folder only
    QTest::addColumn<bool>("faultsOnCopy"); // the faults also reach the copy's folder
    QTest::addColumn<int>("error");
    QTest::addColumn<OnDisk>("onDisk");
    QTest::addColumn<bool>("cutShort");    // the file holds only the start of the new content
    QTest::addColumn<bool>("sharedAbove"); // the folder above drive A is open to all, as /tmp
    QTest::addColumn<bool>("copyAway");    // the whole copy is in the runtime folder

    // The temporary file written before the rename is refused takes this many writes; the
    // in-place write's second comes after them.
    const int before = (encodedRecords(tableOf(40, QStringLiteral("新しい記録")), 40).size() + 255) / 256;
    const QByteArray second = QByteArray::number(before + 2);
    // clang-format off
    QTest::newRow("linked, the 2nd write fails")             << true  << QByteArray("write:2:ENOSPC")                       << false << ENOSPC << OnDisk::FileMayBeIncomplete << true << false << false;
    QTest::newRow("linked, the 1st write fails")             << true  << QByteArray("write:1:EIO")                          << false << EIO    << OnDisk::FileMayBeIncomplete << true << false << false;
    QTest::newRow("linked, the sync fails")                  << true  << QByteArray("fsync:1:EIO")                          << false << EIO    << OnDisk::FileMayBeIncomplete << false << false << false;
    QTest::newRow("rename refused, then a write fails")      << false << "rename:1:EPERM,write:" + second + ":EDQUOT"      << false << EDQUOT << OnDisk::FileMayBeIncomplete << true << false << false;
    QTest::newRow("no new file, then the 3rd write fails")   << false << QByteArray("create:1:EACCES,write:3:EDQUOT")       << false << EDQUOT << OnDisk::FileMayBeIncomplete << true << false << false;
    QTest::newRow("rename refused, the file not writable")   << false << QByteArray("rename:1:EPERM,open:1:EACCES")        << false << EACCES << OnDisk::OldFileWhole        << false << false << false;
    QTest::newRow("no copy can be made: not written")        << true  << QByteArray("create:1:ENOSPC")                      << true  << ENOSPC << OnDisk::OldFileWhole        << false << false << false;
    QTest::newRow("the copy's write fails: not written")     << true  << QByteArray("write:1:EIO")                          << true  << EIO    << OnDisk::OldFileWhole        << false << false << false;
    QTest::newRow("the copy's sync fails: not written")      << false << QByteArray("create:1:EACCES,fsync:1:EIO")          << true  << EIO    << OnDisk::OldFileWhole        << false << false << false;
    QTest::newRow("linked, the folder above open to all")    << true  << QByteArray("write:2:ENOSPC")                       << false << ENOSPC << OnDisk::FileMayBeIncomplete << true << true << true;
    QTest::newRow("linked, the folder above takes no copy")  << true  << QByteArray("create:1:EACCES,write:2:ENOSPC")       << true  << ENOSPC << OnDisk::FileMayBeIncomplete << true << false << true;
    QTest::newRow("the folder above read-only, then written")<< true  << QByteArray("create:1:EROFS,write:2:ENOSPC")        << true  << ENOSPC << OnDisk::FileMayBeIncomplete << true << false << true;
    // clang-format on
}

void SaveKeepsTest::inPlaceWritesKeepAWholeCopy()
{
    QFETCH(bool, linked);
    QFETCH(QByteArray, faults);
    QFETCH(bool, faultsOnCopy);
    QFETCH(int, error);
    QFETCH(OnDisk, onDisk);
    QFETCH(bool, cutShort);
    QFETCH(bool, sharedAbove);
    QFETCH(bool, copyAway);
    const Drive drive;
    if (sharedAbove)
        QVERIFY(QFile::setPermissions(drive.home.path(), QFileDevice::Permissions(0x7777)));
    const QString otherName = drive.home.filePath(QStringLiteral("別名.txt"));
    if (linked)
        QCOMPARE(::link(QFile::encodeName(drive.path).constData(), QFile::encodeName(otherName).constData()), 0);
    const struct stat before = statOf(drive.path);

    datafile::SaveResult saved;
    {
        const Faults on(faultsOnCopy ? drive.home.path() : drive.folder, faults, 256);
        saved = drive.save();
        QVERIFY2(Faults::allFired(), "a fault of the row never fired");
    }
    QVERIFY2(!saved.ok, "saved despite the faults");
    QVERIFY2(saved.onDisk == onDisk, qPrintable(saved.errorString));
    QVERIFY2(saved.errorString.contains(datafile::systemReason(error)), qPrintable(saved.errorString));
    QCOMPARE(statOf(drive.path).st_ino, before.st_ino);
    QCOMPARE(entriesOf(drive.folder), QStringList{QStringLiteral("カロメス.txt")});
    const QString copy = QDir(copyAway ? m_runtime.path() : drive.home.path()).filePath(QStringLiteral("カロメス（控え）.txt"));
    const QString message = window::saveFailedMessage(QStringLiteral("A:\\カロメス.txt"), drive.path, saved.errorString, saved.onDisk,
                                                      saved.wholeCopy);
    if (onDisk == OnDisk::FileMayBeIncomplete) {
        const QByteArray left = readFile(drive.path);
        QVERIFY2(drive.fresh.startsWith(left), left.left(80).toHex().constData());
        QCOMPARE(left.size() < drive.fresh.size(), cutShort);
        QCOMPARE(saved.wholeCopy, copy);
        QCOMPARE(readFile(copy), drive.fresh);
        QCOMPARE(statOf(copy).st_mode & 0777, mode_t(0600));
        QVERIFY2(message.contains(QStringLiteral("ファイルは不完全です。")), qPrintable(message));
        QVERIFY2(message.contains(copy), qPrintable(message));
    } else {
        QCOMPARE(readFile(drive.path), drive.old);
        QVERIFY(saved.wholeCopy.isEmpty());
        QVERIFY2(message.contains(QStringLiteral("前のファイルはそのまま残っています。")), qPrintable(message));
    }
    QStringList home{QStringLiteral("A")};
    if (linked)
        home << QStringLiteral("別名.txt");
    if (!saved.wholeCopy.isEmpty() && !copyAway)
        home << QStringLiteral("カロメス（控え）.txt");
    home.sort();
    QCOMPARE(entriesOf(drive.home.path()), home);

    // Once the fault is gone the save works, and a copy the user was told of stays theirs.
    const datafile::SaveResult again = drive.save();
    QVERIFY2(again.ok, qPrintable(again.errorString));
    QCOMPARE(readFile(drive.path), drive.fresh);
    if (!saved.wholeCopy.isEmpty())
        QCOMPARE(readFile(copy), drive.fresh);
    QFile::remove(copy); // in the runtime folder the next row would find it
    if (linked)
        QCOMPARE(readFile(otherName), drive.fresh);
}

// The folder above refuses the copy and the runtime folder fails too: the file is not
// touched, and the reason given is the refusal of the folder the message names.
void SaveKeepsTest::noFolderTakesTheWholeCopy()
{
    const Drive drive;
    QCOMPARE(
        ::link(QFile::encodeName(drive.path).constData(), QFile::encodeName(drive.home.filePath(QStringLiteral("別名.txt"))).constData()),
        0);
    using Unfired = long (*)();
    const auto unfired = reinterpret_cast<Unfired>(dlsym(RTLD_DEFAULT, "nadarimu_faultshim_unfired"));
    QVERIFY(unfired);
    datafile::SaveResult saved;
    {
        // Both folders are temporary ones of this test, named after it. A fault that fires
        // ends the look for others, so the second create is the next fault's first.
        const Faults on(QCoreApplication::applicationName() + u'-', "create:1:EACCES,create:1:ENOSPC");
        saved = drive.save();
        QVERIFY2(unfired() == 0, qPrintable(saved.errorString));
    }
    QVERIFY(!saved.ok);
    QVERIFY2(saved.onDisk == OnDisk::OldFileWhole, qPrintable(saved.errorString));
    QVERIFY2(saved.errorString.contains(QDir::toNativeSeparators(drive.home.path())), qPrintable(saved.errorString));
    QVERIFY2(saved.errorString.contains(datafile::systemReason(EACCES)), qPrintable(saved.errorString));
    QVERIFY2(!saved.errorString.contains(datafile::systemReason(ENOSPC)), qPrintable(saved.errorString));
    QCOMPARE(readFile(drive.path), drive.old);
    QCOMPARE(entriesOf(m_runtime.path()).filter(QStringLiteral("控え")), QStringList());
}

// A write over the file that stops half-way (as a kill leaves it, or a failure) is told at
// the next start with its copy, once; a file whole again leaves nothing to tell.
void SaveKeepsTest::anUnfinishedInPlaceWriteIsToldOnce_data()
{
    QTest::addColumn<QByteArray>("faults");      // on the data file's folder, at the first save
    QTest::addColumn<QByteArray>("againFaults"); // a second save in place, under these faults
    QTest::addColumn<bool>("savedAgain");        // a last save, by the rename, without faults
    QTest::addColumn<bool>("copyRemoved");       // the user removes the copy before the start
    QTest::addColumn<bool>("told");
    // clang-format off
    QTest::newRow("the write stopped half-way")       << QByteArray("write:2:EIO")   << QByteArray()                << false << false << true;
    QTest::newRow("the sync failed")                  << QByteArray("fsync:1:EIO")   << QByteArray()                << false << false << true;
    QTest::newRow("stopped, then saved whole")        << QByteArray("write:2:EIO")   << QByteArray()                << true  << false << false;
    QTest::newRow("stopped, then it would not open")  << QByteArray("write:2:EIO")   << QByteArray("open:1:EACCES") << false << false << true;
    QTest::newRow("stopped, the copy since removed")  << QByteArray("write:2:EIO")   << QByteArray()                << false << true  << false;
    QTest::newRow("written whole")                    << QByteArray()                << QByteArray()                << false << false << false;
    QTest::newRow("the file could not be opened")     << QByteArray("open:1:EACCES") << QByteArray()                << false << false << false;
    // clang-format on
}

void SaveKeepsTest::anUnfinishedInPlaceWriteIsToldOnce()
{
    QFETCH(QByteArray, faults);
    QFETCH(QByteArray, againFaults);
    QFETCH(bool, savedAgain);
    QFETCH(bool, copyRemoved);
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
    // Nothing left in the runtime folder where there is nothing to tell.
    QCOMPARE(entriesOf(m_runtime.path()).filter(QStringLiteral(".inplace")).isEmpty(), !told && !copyRemoved);
    const QString atStart = datafile::takeUnfinishedInPlaceCopy(drive.path);
    QCOMPARE(atStart, told ? copy : QString());
    if (told)
        QCOMPARE(readFile(atStart), drive.fresh);
    QCOMPARE(datafile::takeUnfinishedInPlaceCopy(drive.path), QString());
    QCOMPARE(entriesOf(m_runtime.path()).filter(QStringLiteral(".inplace")), QStringList());
    if (!copy.isEmpty())
        QFile::remove(copy);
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
