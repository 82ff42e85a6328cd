#pragma once

#include <QString>

namespace datafile {

struct FileStamp;

// The data file's folder, opened for a save: the save's opens and renames of the file's name
// are made relative to it, and never follow a link at that name. Opened anew at each save,
// following the links on the way as they are then, not held from start-up: a held folder
// would keep the user's disk from being unmounted, and a disk mounted since is found. On
// Windows, which gives no descriptor of a folder, it is the folder's path only.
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

    // What is at name now, not followed, is the file expected shows (the same file, by its
    // device, inode and status change time; a link; or nothing); always true for a stamp
    // that is not known, and on Windows.
    bool holds(const QString &name, const FileStamp &expected) const;
    // As holds(), and keeps what is at name open until this folder closes: while it is held
    // its inode number cannot pass to a file put in its place, which holds() would take for it.
    bool pinIfHolds(const QString &name, const FileStamp &expected);

private:
    QString m_path;
    int m_fd = -1;
    bool m_open = false;
    int m_error = 0;
    int m_pinned = -1;
};

// The file the save is to write, taken at start-up: path itself, or where it points when a
// link is in the file's place then (the user's own, followed as it always was; one that is
// put there later is never followed). With the folders' links resolved as they are now.
QString resolvedFile(const QString &path);

} // namespace datafile
