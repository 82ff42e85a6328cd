#pragma once

#include <QDateTime>
#include <QString>

class QFileDevice;

// The small system calls of disk/, each a few lines on each system: Platform_unix.cpp and
// Platform_win.cpp. A unit with more to do on a system keeps its own twins.
namespace datafile {

// The last failed system call's error, as systemReason() takes it.

// The error of the last failed call: errno, or on Windows GetLastError(), which Qt's file calls leave behind.
int lastSystemError();
// Resets that error before a call whose failure is read with lastSystemError().
void clearSystemError();
// The system's own text for the error.
QString systemTextOf(int error);

// What is at a path, links followed. Start-up, the check at exit and the save all sort what
// they find so, and so agree on what a pipe or a device in the data file's place is.

enum class PathKind {
    Nothing, // nothing there, or a folder on the way is a file
    File,    // a regular file
    Folder,  // a folder of that name: no data file either
    Device,  // a pipe, a device or a socket: reading it could wait for ever; never replaced
    Unknown, // the look itself failed (no permission on a folder, an I/O error): error says why
};

struct PathLook {
    PathKind kind = PathKind::Unknown;
    int error = 0; // with Unknown: as systemReason() takes it
};

// What is at path.
PathLook lookAt(const QString &path);
// PathKind of a stat's st_mode (Unix only: Windows has no st_mode to sort).
PathKind kindOfMode(unsigned int mode);

// The save's new file.

// Gives the open new file the owner, group and mode of oldFile (nothing on Windows); 0, or the error.
[[nodiscard]] int keepOwnerAndMode(QFileDevice &file, const QString &oldFile);

// The instance lock.

// When this machine last started: a lock older than that was left by a power cut.
QDateTime lastBoot();
// path as the file system tells names apart: case-folded on Windows, as it is elsewhere.
QString asSystemCompares(const QString &path);

} // namespace datafile
