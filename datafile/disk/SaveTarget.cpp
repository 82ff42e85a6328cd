/*
 * Finds what blocks a save before anything is written, and turns that obstacle into a reason for
 * the user and a SaveCause for the advice. The platform's own check goes first, and only when it
 * finds nothing is the path tested for being a folder.
 */
#include "datafile/disk/SaveTarget.h"

#include "datafile/disk/PathLook.h"

namespace datafile {

SaveObstacle saveObstacleAt(const QString &path)
{
    const SaveObstacle system = systemObstacleAt(path);
    if (system.kind != SaveObstacle::None)
        return system;
    SaveObstacle obstacle;
    if (lookAt(path).kind == PathKind::Folder)
        obstacle.kind = SaveObstacle::Folder;
    return obstacle;
}

QString obstacleReason(const SaveObstacle &obstacle)
{
    switch (obstacle.kind) {
    case SaveObstacle::NoDrive:
        // arg() fills both %1 places at once, so drive "A:" also appears in the subst command. The
        // text has no closing 。 because the caller puts it in brackets.
        return QStringLiteral("この PC にはドライブ %1 がありません。フロッピー ディスク ドライブをつなぐか、"
                              "「subst %1 フォルダ名」でフォルダを %1 にしてください")
            .arg(obstacle.drive);
    case SaveObstacle::HiddenOrSystemFile:
        return QStringLiteral("同じ名前の隠しファイルかシステム ファイルがあります。その中の記録は読み込んでいないので、"
                              "上書きしません。ファイルの属性を確かめてください");
    case SaveObstacle::Folder:
        return QStringLiteral("ファイルの場所に、同じ名前のフォルダがあります。フォルダは置き換えません");
    case SaveObstacle::None:
        break;
    }
    return QString();
}

SaveCause causeOf(const SaveObstacle &obstacle)
{
    // Without a default, a compiler that checks switches over enums can point out a kind added
    // later; None leaves the switch and ends as Other.
    switch (obstacle.kind) {
    case SaveObstacle::NoDrive:
        return SaveCause::NoDrive;
    case SaveObstacle::HiddenOrSystemFile:
        return SaveCause::HiddenOrSystemFile;
    case SaveObstacle::Folder:
        return SaveCause::FolderInPlace;
    case SaveObstacle::None:
        break;
    }
    return SaveCause::Other;
}

} // namespace datafile
