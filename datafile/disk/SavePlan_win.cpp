/*
 * Answers the save plan's questions about the platform with Win32 calls and file attributes:
 * whether the drive exists, whether a hidden or system file is in the way, and which errors count
 * as the folder's refusal. Nothing is written here, and writing in place is never asked for on
 * account of the file itself.
 */
#include "datafile/disk/SavePlan.h"

#include "datafile/disk/SystemReason.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace datafile {

namespace {

// "A:" of "A:\カロメス.txt"; empty for a path without a drive letter.
QString driveOf(const QString &native)
{
    // "a:\x.txt" gives "A:", while a network path such as "\\server\share" has no colon in second
    // place and gives an empty string, which skips the drive check.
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
    // A path that is not there is no obstacle, and a hidden folder is left for saveObstacleAt() to
    // report as a folder.
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)
        && (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        obstacle.kind = SaveObstacle::HiddenOrSystemFile;
    return obstacle;
}

WriteRefusal whyNobodyMayWrite(const QString &target)
{
    // The cause is ReadOnlyFile from the start, also for a writable file, so callers must test why
    // first.
    WriteRefusal refusal;
    // The read-only attribute: QSaveFile would refuse such a file itself, in English.
    if (!QFileInfo(target).isWritable())
        refusal.why = QStringLiteral("ファイルが書き込み禁止になっています（%1）。").arg(noPermissionReason());
    return refusal;
}

bool keepsItselfOnlyInPlace(const QString &)
{
    return false;
}

bool isFolderRefusal(int error)
{
    return error == ERROR_ACCESS_DENIED;
}

bool isRenameRefusal(int)
{
    return false;
}

} // namespace datafile
