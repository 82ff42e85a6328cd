#include "datafile/disk/Platform.h"

#include <QFile>
#include <QFileDevice>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace datafile {

int lastSystemError()
{
    return errno;
}

void clearSystemError()
{
    errno = 0;
}

QString systemTextOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

PathKind kindOfMode(unsigned int mode)
{
    if (S_ISREG(mode))
        return PathKind::File;
    return S_ISDIR(mode) ? PathKind::Folder : PathKind::Device;
}

PathLook lookAt(const QString &path)
{
    struct stat status;
    errno = 0;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {PathKind::Nothing, 0};
        return {PathKind::Unknown, error};
    }
    return {kindOfMode(status.st_mode), 0};
}

// The owner (as root), the group and the whole mode, setuid, setgid and sticky bits
// included; the mode comes last, as a change of owner takes those bits off. Where the user
// may not set that group (or the file system has no groups) the file keeps the group it was
// made with.
int keepOwnerAndMode(QFileDevice &file, const QString &oldFile)
{
    struct stat old;
    struct stat now;
    if (::stat(QFile::encodeName(oldFile).constData(), &old) != 0 || ::fstat(file.handle(), &now) != 0)
        return 0; // no old file, nothing to keep
    const uid_t owner = ::geteuid() == 0 ? old.st_uid : uid_t(-1);
    if ((old.st_gid != now.st_gid || (owner != uid_t(-1) && owner != now.st_uid)) && ::fchown(file.handle(), owner, old.st_gid) != 0
        && errno != EPERM && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    return ::fchmod(file.handle(), old.st_mode & 07777) == 0 ? 0 : errno;
}

QDateTime lastBoot()
{
    // CLOCK_BOOTTIME counts from the start, suspended time included.
    timespec sinceBoot{};
    if (::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return QDateTime(); // unknown: earlier than any lock
    return QDateTime::currentDateTime().addSecs(-qint64(sinceBoot.tv_sec) - 1);
}

QString asSystemCompares(const QString &path)
{
    return path;
}

} // namespace datafile
