/*
 * Checks a path for two obstacles in turn: a drive letter with no drive behind it, which ends the
 * check, then an existing file marked hidden or system. A path with neither gives back a
 * default-constructed obstacle.
 */
#include "datafile/disk/SaveTarget.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace datafile {

namespace {

// "A:" of "A:\カロメス.txt"; empty for a path without a drive letter.
QString driveOf(const QString &native)
{
    if (native.size() >= 2 && native[1] == u':' && native[0].isLetter())
        return native.left(2).toUpper();
    return QString();
}

} // namespace

SaveObstacle systemObstacleAt(const QString &path)
{
    SaveObstacle obstacle;
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString drive = driveOf(native);
    // GetDriveTypeW wants the root with its trailing backslash, "A:\" and not "A:".
    if (!drive.isEmpty() && GetDriveTypeW(reinterpret_cast<LPCWSTR>(QString(drive + u'\\').utf16())) == DRIVE_NO_ROOT_DIR) {
        obstacle.kind = SaveObstacle::NoDrive;
        obstacle.drive = drive;
        return obstacle;
    }
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(native.utf16()));
    // A path that does not exist gives INVALID_FILE_ATTRIBUTES, all bits set, so no flag means
    // anything until it is ruled out.
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)
        && (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        obstacle.kind = SaveObstacle::HiddenOrSystemFile;
    return obstacle;
}

} // namespace datafile
