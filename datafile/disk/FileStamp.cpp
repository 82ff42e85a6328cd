#include "datafile/disk/FileStamp.h"

#include "datafile/disk/PathLook.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace datafile {

namespace {

QByteArray digestOfFile(QFile &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return QByteArray();
    return hash.result();
}

} // namespace

QByteArray FileStamp::digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

#ifdef Q_OS_UNIX
namespace {

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

#ifdef Q_OS_DARWIN
const timespec &modifiedAt(const struct stat &st)
{
    return st.st_mtimespec;
}
const timespec &changedAt(const struct stat &st)
{
    return st.st_ctimespec;
}
#else
const timespec &modifiedAt(const struct stat &st)
{
    return st.st_mtim;
}
const timespec &changedAt(const struct stat &st)
{
    return st.st_ctim;
}
#endif

void lookAtFolder(const QString &path, FileStamp &stamp)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat st;
    struct statvfs fs;
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    stamp.folderDevice = st.st_dev;
    if (::statvfs(folder.constData(), &fs) == 0)
        stamp.folderFileSystem = fs.f_fsid;
}

} // namespace

FileStamp FileStamp::of(const QString &path)
{
    FileStamp stamp;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        stamp.known = errno == ENOENT || errno == ENOTDIR; // plainly absent
        return stamp;
    }
    const PathKind kind = kindOfMode(st.st_mode);
    // A pipe or a device in the file's place tells nothing; the save refuses it and says why.
    stamp.known = kind != PathKind::Device;
    stamp.exists = kind == PathKind::File;
    if (!stamp.exists)
        return stamp;
    stamp.size = st.st_size;
    stamp.modified = nanoseconds(modifiedAt(st));
    stamp.changed = nanoseconds(changedAt(st));
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    // Root may write anything but an immutable file; a file without any w bit is still
    // one that someone meant to protect.
    stamp.writeProtected = ::access(name.constData(), W_OK) != 0 || (st.st_mode & 0222) == 0;
    return stamp;
}

FileStamp FileStamp::withContents(const QString &path)
{
    FileStamp stamp = of(path);
    lookAtFolder(path, stamp);
    if (!stamp.exists)
        return stamp;
    // Not blocking, and only the file just looked at: a pipe put in its place meanwhile
    // would wait for a writer for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0)
        return stamp;
    QFile file;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && quint64(st.st_ino) == stamp.inode && quint64(st.st_dev) == stamp.device
        && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        stamp.digest = digestOfFile(file);
    else
        ::close(fd);
    return stamp;
}
#else
// of() is in FileStamp_win.cpp.
FileStamp FileStamp::withContents(const QString &path)
{
    FileStamp stamp = of(path);
    QFile file(path);
    if (stamp.exists && file.open(QIODevice::ReadOnly))
        stamp.digest = digestOfFile(file);
    return stamp;
}
#endif

bool operator==(const FileStamp &a, const FileStamp &b)
{
    return a.known == b.known && a.exists == b.exists && a.size == b.size && a.modified == b.modified && a.changed == b.changed
           && a.device == b.device && a.inode == b.inode && a.writeProtected == b.writeProtected && a.digest == b.digest
           && a.folderDevice == b.folderDevice && a.folderFileSystem == b.folderFileSystem;
}

FileChange changeSince(const FileStamp &before, const FileStamp &now)
{
    if (!before.known || !now.known)
        return FileChange::None; // a save that cannot reach the file says so itself
    // An unmounted disk leaves its bare mount point behind: saving there would hide the
    // records under the next mount and leave the old ones on the disk.
    const bool folderThen = before.folderDevice != 0, folderNow = now.folderDevice != 0;
    if (folderThen && folderNow && (before.folderDevice != now.folderDevice || before.folderFileSystem != now.folderFileSystem))
        return now.exists ? FileChange::OtherDiskWithFile : FileChange::OtherDiskEmpty;
    if (before.exists != now.exists)
        return now.exists ? FileChange::Appeared : FileChange::Removed;
    if (!now.exists || before == now)
        return FileChange::None;
    // The time of the last write can be set back, so only the bytes themselves prove that
    // a chmod, chown or chattr was all that happened.
    const bool sameFile = before.device == now.device && before.inode == now.inode;
    const bool sameBytes = before.size == now.size && !before.digest.isEmpty() && before.digest == now.digest;
    if (sameBytes && sameFile && before.modified == now.modified)
        return now.writeProtected && !before.writeProtected ? FileChange::BecameWriteProtected : FileChange::AttributesChanged;
    if (sameBytes)
        return FileChange::SameBytes; // a copy put back, a file truncated and restored
    // A chmod that takes the read right away leaves the bytes unknown, not changed.
    if (sameFile && now.digest.isEmpty() && !before.digest.isEmpty() && before.size == now.size && before.modified == now.modified)
        return FileChange::BecameUnreadable;
    return FileChange::Changed;
}

bool changeNeedsQuestion(FileChange change)
{
    return change != FileChange::None && change != FileChange::AttributesChanged && change != FileChange::SameBytes;
}

} // namespace datafile
