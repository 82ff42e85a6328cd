#include "datafile/disk/SaveTarget.h"

namespace datafile {

SaveObstacle systemObstacleAt(const QString &)
{
    return SaveObstacle(); // no drives, and a file's attributes never hide it from the program
}

} // namespace datafile
