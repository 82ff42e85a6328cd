#include "datafile/disk/InstanceLock.h"

#include <ctime>

namespace datafile {

QString asSystemCompares(const QString &path)
{
    return path;
}

QDateTime lastBoot()
{
    // CLOCK_BOOTTIME counts from the start, suspended time included.
    timespec sinceBoot{};
    if (::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return QDateTime(); // unknown: earlier than any lock
    return QDateTime::currentDateTime().addSecs(-qint64(sinceBoot.tv_sec) - 1);
}

} // namespace datafile
