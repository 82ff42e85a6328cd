#include "datafile/disk/InstanceLock.h"

namespace datafile {

QString asSystemCompares(const QString &path)
{
    return path;
}

} // namespace datafile
