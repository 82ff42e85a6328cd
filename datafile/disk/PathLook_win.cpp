#include "datafile/disk/PathLook.h"

#include <QFileInfo>

namespace datafile {

// Windows has no pipes or devices under a drive's folders; its own tests of the file are in
// the *_win.cpp files.
PathLook lookAt(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {PathKind::Nothing, 0};
    return {info.isDir() ? PathKind::Folder : PathKind::File, 0};
}

} // namespace datafile
