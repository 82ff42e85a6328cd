/*
 * Sorts a path by the mode stat gives, keeping an absent path apart from a look that failed.
 */
#include "datafile/disk/PathLook.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>

namespace datafile {

PathKind kindOfMode(unsigned int mode)
{
    if (S_ISREG(mode))
        return PathKind::File;
    // Whatever is neither a regular file nor a folder falls to Device.
    return S_ISDIR(mode) ? PathKind::Folder : PathKind::Device;
}

PathLook lookAt(const QString &path)
{
    struct stat status;
    errno = 0;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {PathKind::Nothing, 0};
        return {PathKind::Unknown, error};
    }
    return {kindOfMode(status.st_mode), 0};
}

} // namespace datafile
