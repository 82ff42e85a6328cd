#include "datafile/disk/FileAttributes.h"

#include <QFile>
#include <QList>

#include <sys/stat.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>

#include <cerrno>
#endif

namespace datafile {

#ifdef Q_OS_LINUX

namespace {

constexpr char AccessAcl[] = "system.posix_acl_access";

bool isUnsupported(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// 0, or the errno; names are each ended by a zero byte.
int namesOf(const QByteArray &path, int fd, QList<QByteArray> &names)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path.constData(), nullptr, 0);
        if (size < 0)
            return isUnsupported(errno) ? 0 : errno;
        QByteArray list(qsizetype(size), '\0');
        const ssize_t got = fd >= 0 ? ::flistxattr(fd, list.data(), list.size()) : ::listxattr(path.constData(), list.data(), list.size());
        if (got < 0 && errno == ERANGE)
            continue; // one was added in between
        if (got < 0)
            return errno;
        list.truncate(got);
        names = list.split('\0');
        names.removeAll(QByteArray());
        return 0;
    }
    return ERANGE;
}

// -1 with errno when it has no such attribute or it cannot be read.
int valueOf(const QByteArray &path, int fd, const QByteArray &name, QByteArray &value)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = fd >= 0 ? ::fgetxattr(fd, name.constData(), nullptr, 0)
                                     : ::getxattr(path.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return -1;
        value.resize(qsizetype(size));
        const ssize_t got = fd >= 0 ? ::fgetxattr(fd, name.constData(), value.data(), value.size())
                                    : ::getxattr(path.constData(), name.constData(), value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return -1;
        value.truncate(got);
        return 0;
    }
    errno = ERANGE;
    return -1;
}

// The value is given unless the new file has it already: the system may refuse to set one
// (security.*) that it gave the new file all the same.
int give(const QByteArray &path, int fd, const QByteArray &name)
{
    QByteArray wanted;
    if (valueOf(path, -1, name, wanted) != 0)
        return errno == ENODATA ? 0 : errno; // removed in between: nothing to keep
    QByteArray has;
    if (valueOf(path, fd, name, has) == 0 && has == wanted)
        return 0;
    return ::fsetxattr(fd, name.constData(), wanted.constData(), size_t(wanted.size()), 0) == 0 ? 0 : errno;
}

} // namespace

int copyExtendedAttributes(const QString &oldFile, int fd)
{
    const QByteArray path = QFile::encodeName(oldFile);
    QList<QByteArray> oldNames;
    if (const int error = namesOf(path, -1, oldNames))
        return error;
    const bool oldHasAcl = oldNames.removeAll(QByteArray(AccessAcl)) > 0;
    for (const QByteArray &name : std::as_const(oldNames)) {
        if (const int error = give(path, fd, name))
            return error;
    }
    if (oldHasAcl)
        return give(path, fd, AccessAcl);

    QByteArray inherited;
    if (valueOf(path, fd, AccessAcl, inherited) != 0)
        return 0;
    // The folder's default ACL gave the new file one: back to the old file's plain mode.
    struct stat old;
    if (::fremovexattr(fd, AccessAcl) != 0 || ::stat(path.constData(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) != 0)
        return errno;
    return 0;
}

#else

// No extended attributes that the save knows of.
int copyExtendedAttributes(const QString &, int)
{
    return 0;
}

#endif

bool hasGroupOf(const QString &oldFile, int fd)
{
    struct stat old;
    struct stat now;
    if (::stat(QFile::encodeName(oldFile).constData(), &old) != 0 || ::fstat(fd, &now) != 0)
        return true; // nothing to tell
    return old.st_gid == now.st_gid;
}

} // namespace datafile
