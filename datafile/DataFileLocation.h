#pragma once

#include <QString>

namespace datafile {

// The name of the data file as the user is told it, whatever the host.
QString displayPath();

// Where that file lives on this host. On Windows it is the literal path on drive A:.
// Elsewhere drive A: is the folder nadarimu/A in the user's data directory
// ($XDG_DATA_HOME, by default ~/.local/share); a real floppy can be linked there.
QString dataFilePath();

// True when path names a regular file (links followed); a directory does not count,
// nor, on Windows, a hidden or system file.
bool dataFileExists(const QString &path);

} // namespace datafile
