#include "datafile/disk/FileStamp.h"

#include "datafile/disk/Platform.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace datafile {

namespace {

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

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
    stamp.link = ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode);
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
    stamp.modified = nanoseconds(st.st_mtim);
    stamp.changed = nanoseconds(st.st_ctim);
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    // Root may write anything but an immutable file; a file without any w bit is still
    // one that someone meant to protect.
    stamp.writeProtected = ::access(name.constData(), W_OK) != 0 || (st.st_mode & 0222) == 0;
    return stamp;
}

FileStamp FileStamp::withFolder(const QString &path)
{
    FileStamp stamp = of(path);
    lookAtFolder(path, stamp);
    return stamp;
}

FileStamp FileStamp::withContents(const QString &path)
{
    FileStamp stamp = withFolder(path);
    if (!stamp.exists)
        return stamp;
    // Not blocking, and only the file just looked at: a pipe put in its place meanwhile
    // would wait for a writer for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        stamp.readError = errno;
        return stamp;
    }
    QFile file;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && quint64(st.st_ino) == stamp.inode && quint64(st.st_dev) == stamp.device
        && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        stamp.digest = digestOfFile(file);
    else
        ::close(fd);
    return stamp;
}

} // namespace datafile
