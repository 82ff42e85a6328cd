#pragma once

#include "datafile/DataFileWords.h"

#include <QString>

namespace datafile {

// The name of the data file as the user is told it, whatever the host.
QString displayPath();

struct [[nodiscard]] LocationResult : FileResult {
    QString path;
};

// Where that file lives on this host. On Windows it is the literal path on drive A:.
// Elsewhere drive A: is the folder nadarimu/A in the user's data directory
// ($XDG_DATA_HOME, by default ~/.local/share); a real floppy can be linked there.
// A relative XDG_DATA_HOME is ignored; with no absolute one and no absolute HOME there
// is no place, and ok is false.
LocationResult locateDataFile();
// locateDataFile's path; empty when there is no place.
QString dataFilePath();

// The file's own name, the same on every host.
QString dataFileName();
// Where the file lives on this host (locateDataFile's answer when no test folder is given).
LocationResult hostDataFileLocation();

// For the tests only: the data file is the file in folder instead, until an empty folder
// is given. On Windows no environment moves the file, so this is the tests' only way.
void setDataFolderForTests(const QString &folder);

// Whether a data file is there. ok is false when the test itself failed (no permission
// on a folder, a drive that is not ready, an I/O error, something that is not a file):
// then nobody knows whether records are there, and errorString says why.
struct [[nodiscard]] ExistsResult : FileResult {
    bool exists = false;

    static ExistsResult found(bool exists);
    static ExistsResult testFailed(const QString &reason); // the reason inside the user's sentence
};

// Present is a regular file (links followed). Absent is nothing at path, a directory
// there, a folder on the way that is a file, or, on Windows, a hidden or system file.
ExistsResult dataFileExists(const QString &path);

} // namespace datafile
