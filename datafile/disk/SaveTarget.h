#pragma once

#include "datafile/DataFileWords.h"

#include <QString>

namespace datafile {

// What stops a save to path before it writes anything (see SaveObstacle), looked for at start-up too.
SaveObstacle saveObstacleAt(const QString &path);
// The system's own part of it (no drive, a hidden or system file), in the twins.
SaveObstacle systemObstacleAt(const QString &path);

// Why the save must leave path alone, in Japanese, inside the user's sentence; empty for None.
QString obstacleReason(const SaveObstacle &obstacle);
SaveCause causeOf(const SaveObstacle &obstacle);

} // namespace datafile
