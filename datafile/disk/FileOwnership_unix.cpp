/*
 * Changes owner and group in one call, skipped when nothing would change, then sets the mode
 * through the same descriptor.
 */
#include "datafile/disk/FileOwnership.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace datafile {

int keepOwnerAndMode(QFileDevice &file, const QString &oldFile)
{
    struct stat old;
    struct stat now;
    if (::stat(QFile::encodeName(oldFile).constData(), &old) != 0 || ::fstat(file.handle(), &now) != 0)
        return 0; // no old file, nothing to keep
    // Only root may give files away; -1 keeps the owner.
    const uid_t owner = ::geteuid() == 0 ? old.st_uid : uid_t(-1);
    if ((old.st_gid != now.st_gid || (owner != uid_t(-1) && owner != now.st_uid)) && ::fchown(file.handle(), owner, old.st_gid) != 0
        && errno != EPERM && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    // The mask drops the file type: 0100644 becomes 0644.
    return ::fchmod(file.handle(), old.st_mode & 07777) == 0 ? 0 : errno;
}

} // namespace datafile
