#pragma once

#include <QString>
#include <QtGlobal>

namespace datafile {

// What the file system tells of the data file without reading it: enough to see at exit
// that another program has replaced, edited, created or removed it since start-up.
struct FileStamp {
    bool known = false;  // false when the file could not even be looked at
    bool exists = false; // a regular file (links followed); a directory does not count
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    qint64 changed = 0;  // status change (Unix), which no program can set back
    quint64 device = 0;  // with inode: which file it is; a save by rename makes a new one
    quint64 inode = 0;

    static FileStamp of(const QString &path);
    friend bool operator==(const FileStamp &a, const FileStamp &b);
};

enum class FileChange {
    None,     // the same file, or nothing can be told
    Changed,  // another content or another file in its place
    Appeared, // there was no file at start-up, now there is one
    Removed,  // there was one, now there is none
};

FileChange changeSince(const FileStamp &before, const FileStamp &now);

} // namespace datafile
