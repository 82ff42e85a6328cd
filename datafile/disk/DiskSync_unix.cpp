#include "datafile/disk/DiskSync.h"

#include "datafile/disk/DataFolder.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace datafile {

int syncFile(QFileDevice &file)
{
    return ::fsync(file.handle()) == 0 ? 0 : errno;
}

namespace {

int syncFolderAt(int fd)
{
    // Some file systems cannot sync a folder at all; that is no failure of the save.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    return 0;
}

} // namespace

int syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = syncFolderAt(fd);
    ::close(fd);
    return error;
}

int syncFolder(const DataFolder &folder)
{
    return folder.isOpen() ? syncFolderAt(folder.fd()) : EBADF;
}

int syncFileAt(const QString &path)
{
    // Linux syncs a file opened for reading; no right to write it is needed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

int makeFolders(const QString &folder)
{
    const QString above = QFileInfo(folder).absolutePath();
    struct stat status;
    if (::stat(QFile::encodeName(folder).constData(), &status) == 0 || above == folder)
        return 0; // what is there, the save looks at next
    if (const int error = makeFolders(above))
        return error;
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
        return errno;
    return syncFolder(above);
}

} // namespace datafile
