/*
 * Hands the old file's group to the open new one through its descriptor, taking a refusal for lack
 * of rights or support as success.
 */
#include "datafile/disk/FileGroup.h"

#include <QFile>
#include <QFileDevice>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace datafile {

int keepGroup(QFileDevice &file, const QString &oldFile)
{
    struct stat old;
    struct stat now;
    if (::stat(QFile::encodeName(oldFile).constData(), &old) != 0 || ::fstat(file.handle(), &now) != 0)
        return 0; // no old file, nothing to keep
    // An owner of -1 leaves the owner unchanged.
    if (old.st_gid == now.st_gid || ::fchown(file.handle(), uid_t(-1), old.st_gid) == 0)
        return 0;
    if (errno == EPERM || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP)
        return 0;
    return errno;
}

} // namespace datafile
