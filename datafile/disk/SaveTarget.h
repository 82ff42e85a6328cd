#pragma once

#include "datafile/disk/SaveCause.h"

#include <QString>

namespace datafile {

// What stops a save before it writes anything, found at start-up already so that the user is
// told then. On Windows: the path's drive does not exist (most PCs have no drive A:), or a
// hidden or system file is there, which the existence test took for no file, so its records
// were never read and replacing it would lose them all. Anywhere: a folder of that name.
struct SaveObstacle {
    enum Kind {
        None,
        NoDrive,
        HiddenOrSystemFile,
        Folder,
    };
    Kind kind = None;
    QString drive; // with NoDrive: "A:"
};

SaveObstacle saveObstacleAt(const QString &path);
// The system's own part of it (no drive, a hidden or system file), in the twins.
SaveObstacle systemObstacleAt(const QString &path);

// Why the save must leave path alone, in Japanese, inside the user's sentence; empty for None.
QString obstacleReason(const SaveObstacle &obstacle);
SaveCause causeOf(const SaveObstacle &obstacle);

} // namespace datafile
