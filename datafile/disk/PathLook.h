#pragma once

#include <QString>

namespace datafile {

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

PathLook lookAt(const QString &path);

// PathKind of a stat's st_mode (Unix only: Windows has no st_mode to sort).
PathKind kindOfMode(unsigned int mode);

// What the user is told of a Device in the data file's place.
QString deviceInPlaceReason();

} // namespace datafile
