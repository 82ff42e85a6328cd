/*
 * Opens a folder once and checks names in it through that descriptor, so that renaming the
 * folder's path between two steps cannot lead them elsewhere. The descriptor and the pinned file
 * have one owner, and a move hands both over. resolvedFile() stands apart: it uses no descriptor
 * and follows links, which the checks do not.
 */
#include "datafile/disk/DataFolder.h"

#include "datafile/disk/FileStamp.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace datafile {

namespace {

// The file stamp looked at, by its device, inode and status change time.
bool isFileOf(const struct stat &status, const FileStamp &stamp)
{
    // Seconds and nanoseconds become one count: 5 s and 7 ns give 5000000007.
    return quint64(status.st_dev) == stamp.device && quint64(status.st_ino) == stamp.inode
           && qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec == stamp.changed;
}

} // namespace

// Relies on the members' declared order: m_fd is set first, so errno is still that of open().
DataFolder::DataFolder(const QString &folder)
    : m_path(folder)
    , m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    , m_open(m_fd >= 0)
    , m_error(m_open ? 0 : errno)
{
}

DataFolder::~DataFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_pinned >= 0)
        ::close(m_pinned);
}

// The -1 left in other keeps its destructor from closing descriptors that now belong here.
DataFolder::DataFolder(DataFolder &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_open(std::exchange(other.m_open, false))
    , m_error(other.m_error)
    , m_pinned(std::exchange(other.m_pinned, -1))
{
}

DataFolder &DataFolder::operator=(DataFolder &&other) noexcept
{
    // Without this test a self-move would close the descriptors it is to keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        m_open = std::exchange(other.m_open, false);
        m_error = other.m_error;
        if (m_pinned >= 0)
            ::close(m_pinned);
        m_pinned = std::exchange(other.m_pinned, -1);
    }
    return *this;
}

QString DataFolder::filePath(const QString &name) const
{
    return m_path + u'/' + name;
}

bool DataFolder::holds(const QString &name, const FileStamp &expected) const
{
    if (!expected.known)
        return true;
    struct stat there;
    // Only ENOENT proves that nothing is there; after any other error, such as EBADF for a folder
    // not open, the answer is false.
    if (::fstatat(m_fd, QFile::encodeName(name).constData(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT && !expected.exists && !expected.link;
    // Any link will do; its target is not compared.
    if (expected.link)
        return S_ISLNK(there.st_mode);
    return expected.exists && S_ISREG(there.st_mode) && isFileOf(there, expected);
}

bool DataFolder::pinIfHolds(const QString &name, const FileStamp &expected)
{
    // Opened before the check, so the inode compared is already held. A failed open is not
    // reported: holds() alone decides.
    if (m_pinned < 0 && expected.known && expected.exists && !expected.link)
        m_pinned = ::openat(m_fd, QFile::encodeName(name).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    return holds(name, expected);
}

namespace {
QString resolvedFile(const QString &path, int depth)
{
    const QFileInfo info(path);
    // exists() follows links, so a link to a missing file gets past this. The depth limit ends a
    // loop of links, giving the path reached by then.
    if (info.exists())
        return info.canonicalFilePath();
    // A link to what is not there (a disk not in yet): where it points.
    if (info.isSymLink() && depth < 40)
        return resolvedFile(info.symLinkTarget(), depth + 1);
    return info.absoluteFilePath();
}

} // namespace
QString resolvedFile(const QString &path)
{
    return resolvedFile(path, 0);
}

} // namespace datafile
