#include "datafile/disk/InstanceLock.h"

namespace datafile {

QString asSystemCompares(const QString &path)
{
    return path.toCaseFolded(); // one file, whatever the case it is spelt in
}

} // namespace datafile
