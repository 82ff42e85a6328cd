#include "datafile/disk/PathLook.h"

#include "datafile/disk/SystemReason.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#endif

namespace datafile {

#ifndef Q_OS_WIN

PathKind kindOfMode(unsigned int mode)
{
    if (S_ISREG(mode))
        return PathKind::File;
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

#else

// Windows has no pipes or devices under a drive's folders; its own tests of the file are in
// the *_win.cpp files.
PathLook lookAt(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {PathKind::Nothing, 0};
    return {info.isDir() ? PathKind::Folder : PathKind::File, 0};
}

#endif

QString deviceInPlaceReason()
{
    return QStringLiteral("ファイルではなく、装置や名前付きパイプなどがあります");
}

} // namespace datafile
