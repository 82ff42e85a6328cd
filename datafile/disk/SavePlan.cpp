#include "datafile/disk/SavePlan.h"

#include "datafile/disk/DataFolder.h"
#include "datafile/disk/Platform.h"
#include "datafile/disk/SystemErrors.h"
#include "datafile/disk/SystemReason.h"

#include <QFileInfo>

namespace datafile {

namespace {

SavePlan refused(const QString &why, SaveCause cause, bool fileThere)
{
    SavePlan plan;
    plan.strategy = SaveStrategy::Refuse;
    plan.why = why;
    plan.cause = cause;
    plan.fileThere = fileThere;
    return plan;
}

} // namespace

SavePlan planSave(const QString &target, const FileBytes &bytes, const FileStamp &asRead, const FileStamp &expected, DataFolder &folder)
{
    const PathLook there = lookAt(target);
    const bool fileThere = there.kind == PathKind::File;
    // What start-up would not read, the save does not replace: a pipe or a device, or what
    // cannot be looked at (links in a loop), stays as it is.
    if (there.kind == PathKind::Device)
        return refused(QStringLiteral("保存を止めました（%1）。").arg(reasonOf(SaveCause::DeviceInPlace)), SaveCause::DeviceInPlace, true);
    if (there.kind == PathKind::Unknown)
        return refused(QStringLiteral("保存を止めました（%1）。").arg(systemReason(there.error)), causeOfError(there.error), true);
    const SaveObstacle obstacle = saveObstacleAt(target);
    if (obstacle.kind != SaveObstacle::None)
        return refused(QStringLiteral("保存を止めました（%1）。").arg(obstacleReason(obstacle)), causeOf(obstacle), fileThere);
    // The way is chosen for the file the check saw, and checked again just before the commit.
    if (folder.isOpen() && !folder.pinIfHolds(QFileInfo(target).fileName(), expected)) {
        SavePlan plan = refused(changedMeanwhileReason(), SaveCause::Other, fileThere);
        plan.changedMeanwhile = true;
        return plan;
    }
    SavePlan plan;
    plan.fileThere = fileThere;
    plan.expected = expected;
    // A link the user agreed to replace is replaced itself: nothing of where it points is
    // written, nor copied to the new file.
    if (!fileThere || expected.link) {
        plan.strategy = SaveStrategy::Create;
        return plan;
    }
    if (asRead.exists && asRead.size == bytes.size() && !asRead.digest.isEmpty() && asRead.digest == FileStamp::digestOf(bytes)) {
        plan.strategy = SaveStrategy::LeaveAlone;
        return plan;
    }
    const WriteRefusal refusal = whyNobodyMayWrite(target);
    if (!refusal.why.isEmpty())
        return refused(refusal.why, refusal.cause, true);
    if (keepsItselfOnlyInPlace(target))
        plan.strategy = SaveStrategy::InPlace;
    return plan;
}

QString changedMeanwhileReason()
{
    return QStringLiteral(
        "保存の直前に、ほかのプログラムかほかの人がファイルを置き換えたため、保存を止めました。ファイルは変えていません。");
}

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
