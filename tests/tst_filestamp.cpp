// Telling at exit what another program or the user did to the data file and its folder since start-up.
#include "datafile/disk/ContentDigest.h"
#include "datafile/disk/FileStamp.h"

#include "Fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using datafile::FileChange;
using datafile::FileStamp;

// What another program does to the data file between start-up and exit.
using Deed = std::function<void(const QString &path)>;
// Takes a stamp of a data file with its contents, lets a small function do something to the file
// or its folder, takes a second stamp and checks which kind of change the comparison of the two
// reports. The functions travel as a column of the test data, which is why their type is made
// known to Qt's meta-type system. Further tests check that the content digest does not depend on
// how the bytes are cut, and which changes call for a question to the user. Mounted disks, modes
// and links are tested on Unix, hidden and system files on Windows.
Q_DECLARE_METATYPE(Deed)
Q_DECLARE_METATYPE(FileChange)

namespace {

void setModified(const QString &path, const QDateTime &time)
{
    // Opened read-only because that is enough to set the time, and such an open neither creates
    // nor empties the file. A failure aborts the run, since the rows that rely on the time would
    // otherwise test something else.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.setFileTime(time, QFileDevice::FileModificationTime))
        qFatal("cannot set the time of %s", qPrintable(path));
}

// Waits until the file system's clock has moved past the stamp, so that whatever is
// written next gets a later time even where file times are coarse.
void waitForTheClockPast(const QString &folder, const FileStamp &stamp)
{
    // The probe lies in the same folder as the data file so that its times come from the same file
    // system's clock.
    const QString probe = QDir(folder).filePath(QStringLiteral("clock"));
    // The comma expression writes the probe anew at every try, until its change time is later than
    // both times of the stamp. After 5000 ms the macro records a failure and leaves this function
    // alone, so the caller has to check for that itself.
    QTRY_VERIFY_WITH_TIMEOUT((writeFile(probe, "x"), FileStamp::of(probe).changed > qMax(stamp.modified, stamp.changed)), 5000);
    QFile::remove(probe);
}

#ifdef Q_OS_UNIX
// Aborts on failure, like the setter of the time: a row whose mode was not set would prove
// nothing.
void setMode(const QString &path, mode_t mode)
{
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        qFatal("cannot change the mode of %s", qPrintable(path));
}
#endif

// The contents at start-up. The deeds replace, double or rewrite it, and the same bytes again must
// be recognised as such.
const QByteArray Old("\"Old\",2,\"\",12,1,0,0\r\n");
// Worked out once, an hour before the run, so a deed that puts the time back sets exactly the
// value the first stamp saw.
const QDateTime Earlier = QDateTime::currentDateTime().addSecs(-3600);

} // namespace

// The platform's own tests are declared and defined under the same conditions, so on other systems
// the slots do not exist and are not reported as skipped.
class FileStampTest : public QObject {
    Q_OBJECT
private slots:
    void digestIgnoresHowBytesCame_data();
    void digestIgnoresHowBytesCame();
    void changeSinceStartUp_data();
    void changeSinceStartUp();
    void questionOnlyWhereTheSaveCanGoOn_data();
    void questionOnlyWhereTheSaveCanGoOn();
#ifdef Q_OS_WIN
    void fileHiddenAtStartUp_data();
    void fileHiddenAtStartUp();
#endif
#ifdef Q_OS_UNIX // mounts, modes and owners
    void folderOnAnotherDisk_data();
    void folderOnAnotherDisk();
#endif
};

// Lists what can happen between the two stamps and the change expected for it. Where several apply
// at once, the expected value shows which one wins, for instance other bytes over a new write
// protection.
void FileStampTest::changeSinceStartUp_data()
{
    QTest::addColumn<bool>("existsAtStart");
    QTest::addColumn<Deed>("deed");
    QTest::addColumn<FileChange>("change");
    auto nothing = [](const QString &) {};
    // clang-format off
    QTest::newRow("untouched") << true << Deed(nothing) << FileChange::None;
    // Reading can move the access time, which must not pass for a change.
    QTest::newRow("only read") << true << Deed([](const QString &p) { QFile f(p); f.open(QIODevice::ReadOnly); f.readAll(); }) << FileChange::None;
    QTest::newRow("still no file") << false << Deed(nothing) << FileChange::None;
    QTest::newRow("a record added") << true << Deed([](const QString &p) { writeFile(p, Old + Old); }) << FileChange::Changed;
    // Size and modification time both match the first stamp, so those two cannot reveal this edit.
    // The copy of Old is needed because replace() changes the array it is called on.
    QTest::newRow("same size, other bytes, old time put back")
        << true << Deed([](const QString &p) { writeFile(p, QByteArray(Old).replace("Old", "New")); setModified(p, Earlier); })
        << FileChange::Changed;
    // Nothing read is lost by saving over these: no question that says it would be.
    QTest::newRow("same bytes rewritten in place") << true << Deed([](const QString &p) { writeFile(p, Old); }) << FileChange::SameBytes;
    // The file passes through size 0, but just its state at the second stamp counts.
    QTest::newRow("truncated and restored") << true << Deed([](const QString &p) { writeFile(p, QByteArray()); writeFile(p, Old); }) << FileChange::SameBytes;
    QTest::newRow("replaced by another file of the same bytes and time")
        << true << Deed([](const QString &p) {
               writeFile(p + QStringLiteral(".new"), Old);
               setModified(p + QStringLiteral(".new"), Earlier);
               // The old file has to go first: QFile::rename() refuses to overwrite an existing
               // one.
               QFile::remove(p);
               QFile::rename(p + QStringLiteral(".new"), p);
           })
        << FileChange::SameBytes;
    QTest::newRow("removed") << true << Deed([](const QString &p) { QFile::remove(p); }) << FileChange::Removed;
    // Something does exist at the path afterwards, but it is not a file, so the data file counts
    // as gone.
    QTest::newRow("a directory in its place") << true << Deed([](const QString &p) { QFile::remove(p); QDir().mkdir(p); }) << FileChange::Removed;
    // Even an empty file counts as appeared where there was none.
    QTest::newRow("created") << false << Deed([](const QString &p) { writeFile(p, QByteArray()); }) << FileChange::Appeared;
    // Replaced by the same steps as in the row of the same bytes and time above, so the bytes
    // alone make the difference between SameBytes and OtherFile.
    QTest::newRow("replaced by another file, other bytes")
        << true << Deed([](const QString &p) { writeFile(p + QStringLiteral(".new"), Old + Old); QFile::remove(p); QFile::rename(p + QStringLiteral(".new"), p); })
        << FileChange::OtherFile;
    // clang-format on
#ifdef Q_OS_UNIX
    // clang-format off
    // A link is never followed by the save: what it points to, even the very bytes read, is not the file read.
    QTest::newRow("replaced by a link to a copy of it")
        << true << Deed([](const QString &p) { writeFile(p + QStringLiteral(".copy"), Old); QFile::remove(p); QFile::link(p + QStringLiteral(".copy"), p); })
        << FileChange::BecameLink;
    QTest::newRow("a link where there was none")
        << false << Deed([](const QString &p) { writeFile(p + QStringLiteral(".other"), Old); QFile::link(p + QStringLiteral(".other"), p); })
        << FileChange::BecameLink;
    // The link's target does not exist, so a check that follows links would see nothing here and
    // report no change.
    QTest::newRow("a link to nothing where there was none")
        << false << Deed([](const QString &p) { QFile::link(p + QStringLiteral(".nothing"), p); }) << FileChange::BecameLink;
    // The file starts with mode 0600, so 0644 differs but leaves the owner's right to write.
    QTest::newRow("mode changed, still writable") << true << Deed([](const QString &p) { setMode(p, 0644); })           << FileChange::AttributesChanged;
    // Sets the ids the file already has, so no owner, mode or byte differs afterwards. What is
    // left to notice is the change time, which chown moves.
    QTest::newRow("owner set again")              << true << Deed([](const QString &p) { QCOMPARE(::chown(QFile::encodeName(p).constData(), ::getuid(), ::getgid()), 0); })
                                                                                                                        << FileChange::AttributesChanged;
    QTest::newRow("made read-only")               << true << Deed([](const QString &p) { setMode(p, 0444); })           << FileChange::BecameWriteProtected;
    // Root may read a file whatever its mode says, so for root this is a mere change of
    // attributes. For others the second stamp cannot read the contents.
    QTest::newRow("made write-only (chmod 200)")  << true << Deed([](const QString &p) { setMode(p, 0200); })           << (::geteuid() == 0 ? FileChange::AttributesChanged : FileChange::BecameUnreadable);
    // The edit outranks the write protection: other bytes in the file are reported even though it
    // is read-only as well.
    QTest::newRow("made read-only, then edited")  << true << Deed([](const QString &p) { writeFile(p, Old + Old); setMode(p, 0444); })
                                                                                                                        << FileChange::Changed;
    QTest::newRow("read-only, other bytes, time put back")
                                                  << true << Deed([](const QString &p) { writeFile(p, QByteArray(Old).replace("Old", "New")); setModified(p, Earlier); setMode(p, 0444); })
                                                                                                                        << FileChange::Changed;
    // clang-format on
#endif
}

// Sets up the file, takes the first stamp, waits, does the deed and compares. The order matters,
// as the first stamp must show the finished starting state.
void FileStampTest::changeSinceStartUp()
{
    QFETCH(bool, existsAtStart);
    QFETCH(Deed, deed);
    QFETCH(FileChange, change);
    QTemporaryDir dir;
    // The Japanese name also takes the stamps and the deeds through the conversion of file names.
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    if (existsAtStart) {
        writeFile(path, Old);
#ifdef Q_OS_UNIX
        // Sets a fixed mode, because the one a new file gets depends on the user's umask and might
        // already be the 0644 that a row changes to.
        setMode(path, 0600);
#endif
        // Comes after the writing, which would move the modification time again.
        setModified(path, Earlier);
    }
    const FileStamp atStart = FileStamp::withContents(path);
    // A stamp is known even when there is no file; known and exists are separate answers.
    QVERIFY(atStart.known);
    QCOMPARE(atStart.exists, existsAtStart);
    // Without this wait, a deed done within the same tick of a coarse clock could leave the file
    // with the times of the first stamp, and the row would pass or fail by chance.
    waitForTheClockPast(dir.path(), atStart);
    // A failed check inside the helper returns from the helper only, so the failure is asked for
    // here before going on.
    if (QTest::currentTestFailed())
        return;
    deed(path);
    QCOMPARE(datafile::changeSince(atStart, FileStamp::withContents(path)), change);
}

#ifdef Q_OS_UNIX
namespace {

// Uses a small file system in memory as the other disk. It returns false instead of aborting, so
// that the test can skip itself where mounting is not allowed.
bool mountDisk(const QString &folder)
{
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=1m") == 0;
}

void unmountDisk(const QString &folder)
{
    // MNT_DETACH takes the mount out of the folder at once, even if something still holds it open.
    if (::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) != 0)
        qFatal("cannot unmount %s", qPrintable(folder));
}

} // namespace

// The three flags describe the state at start: a file in the bare folder, a disk mounted over it,
// and a file written after that mounting. The deed then changes which disk the folder shows.
void FileStampTest::folderOnAnotherDisk_data()
{
    QTest::addColumn<bool>("fileUnderMountPoint");
    QTest::addColumn<bool>("mountedAtStart");
    QTest::addColumn<bool>("fileAtStart");
    QTest::addColumn<Deed>("deed");
    QTest::addColumn<FileChange>("change");
    auto unmount = [](const QString &p) { unmountDisk(QFileInfo(p).absolutePath()); };
    // clang-format off
    QTest::newRow("disk unmounted: the bare mount point")  << false << true  << true  << Deed(unmount) << FileChange::OtherDiskEmpty;
    // There was no file before and there is none after, yet this is not None: that the folder lies
    // on another disk is reported all the same.
    QTest::newRow("disk unmounted, nothing read from it")  << false << true  << false << Deed(unmount) << FileChange::OtherDiskEmpty;
    // The file in the bare folder holds the same bytes as the one on the disk, and still the
    // change of disk is what gets reported.
    QTest::newRow("disk unmounted: an old file under it")  << true  << true  << true  << Deed(unmount) << FileChange::OtherDiskWithFile;
    QTest::newRow("another disk mounted over the folder")  << false << false << true
        << Deed([](const QString &p) { QVERIFY(mountDisk(QFileInfo(p).absolutePath())); }) << FileChange::OtherDiskEmpty;
    // The unmounting lambda is captured by copy, because the deed runs after this function has
    // returned.
    QTest::newRow("disks swapped, each with a data file")  << false << true  << true
        << Deed([unmount](const QString &p) { unmount(p); QVERIFY(mountDisk(QFileInfo(p).absolutePath())); writeFile(p, Old); })
        << FileChange::OtherDiskWithFile;
    // clang-format on
}

void FileStampTest::folderOnAnotherDisk()
{
    QFETCH(bool, fileUnderMountPoint);
    QFETCH(bool, mountedAtStart);
    QFETCH(bool, fileAtStart);
    QFETCH(Deed, deed);
    QFETCH(FileChange, change);
    QTemporaryDir dir;
    const QString drive = dir.filePath(QStringLiteral("A"));
    const QString path = drive + QStringLiteral("/カロメス.txt");
    QVERIFY(QDir().mkpath(drive));
    // Mounts once and unmounts again merely to learn whether it is allowed, before anything else
    // is set up.
    if (!mountDisk(drive))
        QSKIP("mounting a disk (a tmpfs) needs root");
    unmountDisk(drive);
    // Has to be written before the disk is mounted, so that the mount covers it and the unmounting
    // brings it back into view.
    if (fileUnderMountPoint)
        writeFile(path, Old);
    if (mountedAtStart)
        QVERIFY(mountDisk(drive));
    if (fileAtStart)
        writeFile(path, Old);
    const FileStamp atStart = FileStamp::withContents(path);
    deed(path);
    // The result is kept and compared after the clean-up, since a failed comparison would leave
    // the function with the disk still mounted.
    const FileChange seen = datafile::changeSince(atStart, FileStamp::withContents(path));
    // Several mounts may lie on top of each other, so it unmounts until there is nothing left, and
    // the temporary folder can then be removed.
    while (::umount2(QFile::encodeName(drive).constData(), MNT_DETACH) == 0) {}
    // A check that fails inside a deed leaves just the deed, and what was seen after that says
    // nothing about the row.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(seen, change);
}
#endif

// The digest taken while the reader reads, in its chunks, must equal the one taken at 終了
// in other chunks; one byte changed anywhere must change it.
void FileStampTest::digestIgnoresHowBytesCame_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("chunk");
    // With size 0 the chunked digest gets no call at all and the other gets one with empty bytes.
    // The two must agree.
    QTest::newRow("nothing") << qsizetype(0) << qsizetype(1);
    QTest::newRow("less than a block, byte by byte") << qsizetype(1000) << qsizetype(1);
    // 300000 is 4 × 65536 + 37856. Chunks of 4093 do not divide 65536, so they run across its
    // multiples.
    QTest::newRow("blocks and a rest, in odd chunks") << qsizetype(300000) << qsizetype(4093);
    // 262144 bytes arrive as 100000, 100000 and 62144, so a single chunk can reach past a multiple
    // of 65536, and nothing is left over at the end.
    QTest::newRow("blocks, in chunks larger than one") << qsizetype(4 * 65536) << qsizetype(100000);
}

// Takes the digest of the bytes in one go and in chunks, then flips one bit at a time to show that
// the digest notices.
void FileStampTest::digestIgnoresHowBytesCame()
{
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, chunk);
    QByteArray bytes(size, Qt::Uninitialized);
    // i * 7 alone would repeat every 256 bytes and make stretches of the data equal. Adding i /
    // 251 keeps shifting it.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    datafile::ContentDigest whole;
    whole.add(bytes);
    datafile::ContentDigest inChunks;
    for (qsizetype at = 0; at < size; at += chunk)
        inChunks.add(QByteArrayView(bytes).sliced(at, std::min(chunk, size - at)));
    QCOMPARE(inChunks.result(), whole.result());
    // Tries the first, the middle and the last byte, the last one to catch a rest that is left out
    // of the digest. For size 0 these positions do not exist, hence the break before any is used.
    for (const qsizetype at : {qsizetype(0), size / 2, size - 1}) {
        if (size == 0)
            break;
        QByteArray changed = bytes;
        // Flips the lowest bit, the smallest change a byte can have.
        changed[at] = char(changed[at] ^ 1);
        datafile::ContentDigest other;
        other.add(changed);
        QVERIFY2(other.result() != whole.result(), qPrintable(QString::number(at)));
    }
}

// A change can be real and still need no question: the write protection and the mere attributes
// are expected to give false.
void FileStampTest::questionOnlyWhereTheSaveCanGoOn_data()
{
    QTest::addColumn<FileChange>("change");
    QTest::addColumn<bool>("asked");
    // clang-format off
    QTest::newRow("made read-only: the save refuses it")   << FileChange::BecameWriteProtected << false;
    QTest::newRow("no longer hidden")                      << FileChange::Unhidden             << true;
    QTest::newRow("edited")                                << FileChange::Changed              << true;
    QTest::newRow("only attributes")                       << FileChange::AttributesChanged    << false;
    // clang-format on
}

// A question whose はい the save cannot carry out is no question: the save says why instead.
void FileStampTest::questionOnlyWhereTheSaveCanGoOn()
{
    QFETCH(FileChange, change);
    QFETCH(bool, asked);
    QCOMPARE(datafile::changeNeedsQuestion(change), asked);
}

#ifdef Q_OS_WIN
namespace {

// The path is turned to backslashes for the Windows call. The temporary string that utf16() points
// into lives until the end of the full expression, which covers the call.
void setAttributes(const QString &path, DWORD attributes)
{
    if (!SetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), attributes))
        qFatal("cannot set the attributes of %s", qPrintable(path));
}

} // namespace

// Starts from a file that exists with the given attributes, and gives what is done to it and the
// change expected at exit.
void FileStampTest::fileHiddenAtStartUp_data()
{
    QTest::addColumn<uint>("atStart");
    QTest::addColumn<Deed>("deed");
    QTest::addColumn<FileChange>("change");
    const auto nothing = [](const QString &) {};
    // Makes a deed that sets the given attributes. The value is captured by copy, as the deed runs
    // long after this lambda has returned.
    const auto set = [](DWORD attributes) { return Deed([attributes](const QString &p) { setAttributes(p, attributes); }); };
    // clang-format off
    QTest::newRow("hidden, then attrib -h")      << uint(FILE_ATTRIBUTE_HIDDEN) << set(FILE_ATTRIBUTE_NORMAL) << FileChange::Unhidden;
    // Clears the system attribute by setting another one in its place, so it need not end in plain
    // normal to count as unhidden.
    QTest::newRow("system, then attrib -s")      << uint(FILE_ATTRIBUTE_SYSTEM) << set(FILE_ATTRIBUTE_ARCHIVE) << FileChange::Unhidden;
    QTest::newRow("hidden, still hidden")        << uint(FILE_ATTRIBUTE_HIDDEN) << Deed(nothing) << FileChange::None;
    // To start-up there was no file, and at exit there is none, so nothing has changed. The
    // attributes are cleared first so that they cannot hinder the removal.
    QTest::newRow("hidden, then removed")        << uint(FILE_ATTRIBUTE_HIDDEN) << Deed([](const QString &p) { setAttributes(p, FILE_ATTRIBUTE_NORMAL); QFile::remove(p); }) << FileChange::None;
    QTest::newRow("plain, then attrib +r")       << uint(FILE_ATTRIBUTE_NORMAL) << set(FILE_ATTRIBUTE_READONLY) << FileChange::BecameWriteProtected;
    // Hiding a file that was read at start-up counts as a change of attributes and not as its
    // removal.
    QTest::newRow("plain, then attrib +h")       << uint(FILE_ATTRIBUTE_NORMAL) << set(FILE_ATTRIBUTE_HIDDEN) << FileChange::AttributesChanged;
    // clang-format on
}

// Start-up takes a hidden or system file for none and reads nothing of it.
void FileStampTest::fileHiddenAtStartUp()
{
    QFETCH(uint, atStart);
    QFETCH(Deed, deed);
    QFETCH(FileChange, change);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    writeFile(path, Old);
    // Must come before the first stamp, which is to see the file already hidden or marked as
    // system.
    setAttributes(path, atStart);
    const FileStamp before = FileStamp::withContents(path);
    deed(path);
    // Kept in a variable so that the attributes can be put back before a failed comparison leaves
    // the function.
    const FileChange seen = datafile::changeSince(before, FileStamp::withContents(path));
    // One of the deeds removes the file, and setting attributes on a path that is gone would abort
    // the run.
    if (QFileInfo::exists(path))
        setAttributes(path, FILE_ATTRIBUTE_NORMAL); // or the folder cannot go
    QCOMPARE(seen, change);
}
#endif

// Runs with a core application object but no GUI, enough for the waiting macro above, which
// processes events between its tries.
QTEST_GUILESS_MAIN(FileStampTest)
#include "tst_filestamp.moc"
