#include "datafile/disk/DataFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace datafile {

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
}

DataFolder::DataFolder(DataFolder &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_open(std::exchange(other.m_open, false))
    , m_error(other.m_error)
{
}

DataFolder &DataFolder::operator=(DataFolder &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        m_open = std::exchange(other.m_open, false);
        m_error = other.m_error;
    }
    return *this;
}

QString DataFolder::filePath(const QString &name) const
{
    return m_path + u'/' + name;
}

} // namespace datafile
