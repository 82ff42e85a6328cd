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

#endif

} // namespace datafile
