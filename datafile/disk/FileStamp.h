#pragma once

#include "datafile/DataFileWords.h"
#include "datafile/format/FileBytes.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QFile;

namespace datafile {

// What the file system tells of the data file, and a digest of its bytes: enough to see
// at exit that another program has replaced, edited, created or removed it since
// start-up, or only changed its permissions, or that its folder is now on another disk.
struct FileStamp {
    bool known = false;  // false when the file could not even be looked at
    bool exists = false; // a regular file (links followed); a directory does not count
    bool link = false;   // the name itself is a symbolic link (Unix)
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    qint64 changed = 0;  // status change (Unix), which no program can set back
    quint64 device = 0;  // with inode: which file it is; a save by rename makes a new one
    quint64 inode = 0;
    bool writeProtected = false;  // this user may not write it, or nobody may (no w bit)
    bool hidden = false;          // Windows: hidden or system, which start-up takes for no file
    QByteArray digest;            // of the contents; empty when they could not be read
    quint64 folderDevice = 0;     // the disk the folder is on; 0 when the folder is not there
    quint64 folderFileSystem = 0; // its file system's ID: a disk swapped in may get the same device
    int readError = 0;            // withContents: the system's error when the bytes could not be read

    // Only what stat tells of the file itself: no digest, no folder.
    static FileStamp of(const QString &path);
    // As of, with the folder's disk: taken before the file is read, whose bytes then give
    // the digest.
    static FileStamp withFolder(const QString &path);
    // As withFolder, with the digest: what the check at 終了 compares.
    static FileStamp withContents(const QString &path);
    // The digest withContents() gives a file of these bytes.
    static QByteArray digestOf(const FileBytes &bytes);
    friend bool operator==(const FileStamp &a, const FileStamp &b);
};

// The digest of what file reads from where it stands to its end; empty when reading fails.
QByteArray digestOfFile(QFile &file);

FileChange changeSince(const FileStamp &before, const FileStamp &now);

// Whether a save after this change should ask the user first. A change of mode or owner
// alone leaves the records on the disk as they were read, so saving over them loses nothing;
// a file made write-protected is not asked about, as the save refuses it and says why.
bool changeNeedsQuestion(FileChange change);

} // namespace datafile
