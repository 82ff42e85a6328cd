#include "datafile/disk/FileGroup.h"

namespace datafile {

int keepGroup(QFileDevice &, const QString &)
{
    return 0; // no groups: the new file takes its rights from the folder
}

} // namespace datafile
