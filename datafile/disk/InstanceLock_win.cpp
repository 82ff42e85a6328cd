#include "datafile/disk/InstanceLock.h"

#include <windows.h>

namespace datafile {

QString asSystemCompares(const QString &path)
{
    return path.toCaseFolded(); // one file, whatever the case it is spelt in
}

QDateTime lastBoot()
{
    return QDateTime::currentDateTime().addMSecs(-qint64(GetTickCount64()) - 1000);
}

} // namespace datafile
