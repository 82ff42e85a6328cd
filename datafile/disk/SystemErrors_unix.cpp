#include "datafile/disk/SystemErrors.h"

#include <cerrno>

namespace datafile {

const QList<KnownError> &knownErrors()
{
    // clang-format off
    static const QList<KnownError> errors = {
        {ENOSPC,    SaveCause::DiskFull},
#ifdef EDQUOT
        {EDQUOT,    SaveCause::QuotaFull},
#endif
        {EFBIG,     SaveCause::TooLarge},
        {EROFS,     SaveCause::WriteProtectedDisk},
        {EACCES,    SaveCause::NoPermission},
        {EPERM,     SaveCause::NoPermission},
        {ENOENT,    SaveCause::NotFound},
        {ENOTDIR,   SaveCause::NotFound}, // a file where a folder on the way should be
        {EISDIR,    SaveCause::FolderInPlace},
        {ETXTBSY,   SaveCause::RunAsProgram},
        {ENXIO,     SaveCause::DriveNotReady},
        {ENODEV,    SaveCause::DriveNotReady},
#ifdef ENOMEDIUM
        {ENOMEDIUM, SaveCause::NoMedium},
#endif
        {EIO,       SaveCause::DiskError},
        {EILSEQ,    SaveCause::UnreadableName},
    };
    // clang-format on
    return errors;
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
