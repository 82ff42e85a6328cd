#include "datafile/disk/DiskSync.h"

#include <QFile>
#include <QFileDevice>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace datafile {

#ifdef Q_OS_UNIX

int syncFile(QFileDevice &file)
{
    return ::fsync(file.handle()) == 0 ? 0 : errno;
}

int syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    // Some file systems cannot sync a folder at all; that is no failure of the save.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP)
        error = errno;
    ::close(fd);
    return error;
}

int keepGroup(QFileDevice &file, const QString &oldFile)
{
    struct stat old;
    struct stat now;
    if (::stat(QFile::encodeName(oldFile).constData(), &old) != 0 || ::fstat(file.handle(), &now) != 0)
        return 0; // no old file, nothing to keep
    if (old.st_gid == now.st_gid || ::fchown(file.handle(), uid_t(-1), old.st_gid) == 0)
        return 0;
    if (errno == EPERM || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP)
        return 0;
    return errno;
}

#endif

} // namespace datafile
