#include "datafile/disk/FileOwnership.h"

namespace datafile {

int keepOwnerAndMode(QFileDevice &, const QString &)
{
    return 0; // no owners or modes to give: the new file takes its rights from the folder
}

} // namespace datafile
