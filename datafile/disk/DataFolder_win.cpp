#include "datafile/disk/DataFolder.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

#include <windows.h>

namespace datafile {

// Windows keeps the folder's path: it has no descriptor of a folder to open files relative to.
DataFolder::DataFolder(const QString &folder)
    : m_path(folder)
    , m_open(QFileInfo(folder).isDir())
    , m_error(m_open ? 0 : ERROR_PATH_NOT_FOUND)
{
}

DataFolder::~DataFolder() = default;

DataFolder::DataFolder(DataFolder &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_open(std::exchange(other.m_open, false))
    , m_error(other.m_error)
{
}

DataFolder &DataFolder::operator=(DataFolder &&other) noexcept
{
    m_path = std::move(other.m_path);
    m_open = std::exchange(other.m_open, false);
    m_error = other.m_error;
    return *this;
}

QString DataFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

bool DataFolder::holds(const QString &, const FileStamp &) const
{
    return true; // the path is looked at again by the save itself, as it always was here
}

bool DataFolder::pinIfHolds(const QString &, const FileStamp &)
{
    return true;
}

QString resolvedFile(const QString &path)
{
    return QFileInfo(path).absoluteFilePath(); // Windows keeps its paths as they are
}

} // namespace datafile
