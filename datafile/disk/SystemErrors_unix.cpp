#include "datafile/disk/SystemErrors.h"

#include <cerrno>

namespace datafile {

SaveCause causeOfError(int error)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return SaveCause::DiskFull;
    case EROFS:
        return SaveCause::WriteProtectedDisk;
    case EACCES:
    case EPERM:
        return SaveCause::NoPermission;
    case EISDIR:
        return SaveCause::FolderInPlace;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return SaveCause::NoMedium;
    case EIO:
        return SaveCause::DiskError;
    case ETXTBSY:
        return SaveCause::InUse;
    default:
        return SaveCause::Other;
    }
}

int errorOfNewFileBeside(const QString &, int reported)
{
    return reported; // errno is the failed call's own
}

int errorOfFileInUse(const QString &)
{
    return 0; // an open file never stops a rename over it
}

} // namespace datafile
