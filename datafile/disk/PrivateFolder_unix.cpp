#include "datafile/disk/PrivateFolder.h"

#include "datafile/disk/DiskSync.h"
#include "datafile/disk/EnvironmentFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace datafile {

namespace {

// Root run with another user's HOME (sudo keeps it on some systems) makes folders of that
// user's: the user must be able to use them afterwards, and to read the copies in them. So a
// folder root makes is given to the owner of the folder it is made in.
void giveToOwnerAbove(const QByteArray &name, const QString &above)
{
    struct stat parent;
    if (::geteuid() == 0 && ::stat(QFile::encodeName(above).constData(), &parent) == 0 && parent.st_uid != 0)
        static_cast<void>(::lchown(name.constData(), parent.st_uid, parent.st_gid));
}

// Makes folder and the missing folders above it, as the user's umask says.
void makeFolders(const QString &folder, mode_t mode)
{
    const QString above = QFileInfo(folder).absolutePath();
    if (QFileInfo::exists(folder) || above == folder)
        return;
    makeFolders(above, 0777);
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), mode) != 0)
        return;
    giveToOwnerAbove(name, above);
    // The new folder's entry must be on the disk too, or a power cut takes it and every copy
    // in it away.
    static_cast<void>(syncFolder(above));
}

// folder, checked and made if missing.
PrivateFolder checked(const QString &folder, bool make)
{
    PrivateFolder result;
    if (folder.isEmpty()) {
        result.error = ENOENT;
        return result;
    }
    if (make)
        makeFolders(folder, 0700);
    const int fd = openOwnFolder(folder);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    ::close(fd);
    result.path = folder;
    return result;
}

} // namespace

int openOwnFolder(const QString &folder)
{
    struct stat above;
    const bool aboveKnown = ::stat(QFile::encodeName(QFileInfo(folder).absolutePath()).constData(), &above) == 0;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    const bool ownersOwn = status.st_uid == ::geteuid() || (::geteuid() == 0 && aboveKnown && status.st_uid == above.st_uid);
    if (!S_ISDIR(status.st_mode) || !ownersOwn || (status.st_mode & 077) != 0) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

HeldFolder::HeldFolder(const PrivateFolder &folder)
    : m_fd(folder.ok() ? openOwnFolder(folder.path) : -1)
{
    if (m_fd < 0)
        return;
    // Linux names an open descriptor's folder in /proc; without /proc the path must do.
    const QString byDescriptor = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    m_path = QFileInfo(byDescriptor).isDir() ? byDescriptor : folder.path;
}

HeldFolder::~HeldFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString HeldFolder::reach(const QString &name) const
{
    return ok() ? m_path + u'/' + name : QString();
}

PrivateFolder stateFolder(bool make)
{
    EnvironmentFolder state = folderInEnvironment("XDG_STATE_HOME");
    if (state.state == EnvironmentFolder::Unset || state.state == EnvironmentFolder::Relative) {
        state = folderInEnvironment("HOME");
        state.path += QStringLiteral("/.local/state");
    }
    if (state.state == EnvironmentFolder::Unreadable) {
        PrivateFolder unreadable; // never a folder of another name in its place
        unreadable.error = EILSEQ;
        return unreadable;
    }
    return checked(state.ok() ? state.path + QStringLiteral("/nadarimu") : QString(), make);
}

PrivateFolder lockFolder()
{
    return stateFolder();
}

} // namespace datafile
