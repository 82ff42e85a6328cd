#pragma once

#include <QString>

namespace datafile {

// The data file's folder, opened once: the links on its way are followed then, and never
// again, so that a link put in its place later does not move the save. The save's opens,
// links and renames are made relative to it. On Windows, which gives no descriptor of a
// folder, it is the folder's path only.
class DataFolder {
public:
    DataFolder() = default;
    explicit DataFolder(const QString &folder); // opens it when it is there
    ~DataFolder();
    DataFolder(DataFolder &&other) noexcept;
    DataFolder &operator=(DataFolder &&other) noexcept;
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

    bool isOpen() const { return m_open; }
    int error() const { return m_error; } // why it could not be opened, as systemReason() takes it
    int fd() const { return m_fd; }       // -1 on Windows, and when not open
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

private:
    QString m_path;
    int m_fd = -1;
    bool m_open = false;
    int m_error = 0;
};

} // namespace datafile
