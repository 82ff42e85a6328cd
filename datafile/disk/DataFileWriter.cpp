#include "datafile/disk/DataFileWriter.h"

#include "datafile/format/RecordsEncoder.h"
#include "datafile/disk/DiskSync.h"
#include "datafile/disk/FileAttributes.h"
#include "datafile/disk/InPlaceWrite.h"
#include "datafile/disk/PathLook.h"
#include "datafile/disk/FileOwnership.h"
#include "datafile/disk/SaveLeftovers.h"
#include "datafile/disk/SaveStrategy.h"
#include "datafile/disk/SaveTarget.h"
#include "datafile/disk/SystemErrors.h"
#include "datafile/disk/SystemReason.h"
#include "datafile/disk/WriteInPieces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace datafile {

namespace {

using OnDisk = SaveResult::OnDisk;

// The file a save really replaces: QSaveFile writes through links to their target.
QString finalPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

// The error of a call that failed, or the device's text when the call set none.
QString reasonAfter(int error, const QFileDevice &file)
{
    return systemReason(error, file.errorString());
}

SaveResult savedInPlace(const QString &target, const FileBytes &bytes, const QString &whyNotRenamed)
{
    const InPlaceOutcome outcome = writeInPlace(target, bytes);
    SaveResult result;
    switch (outcome.stage) {
    case InPlaceOutcome::Written:
        return result;
    case InPlaceOutcome::NoCopy:
        result = SaveResult::failure(
            OnDisk::OldFileWhole,
            outcome.copyFolder.isEmpty()
                ? QStringLiteral("%1控えを置く、このユーザーだけのフォルダがないため、その場でも書き直せません（%2）。")
                      .arg(whyNotRenamed, systemReason(outcome.error))
                : QStringLiteral("%1控えのファイルを %2 に作れないため、その場でも書き直せません（%3）。")
                      .arg(whyNotRenamed, QDir::toNativeSeparators(outcome.copyFolder), systemReason(outcome.error)),
            causeOfError(outcome.error));
        break;
    case InPlaceOutcome::NotOpened: {
        // Another program holding the file open is told as such, not as a missing right.
        const int error = errorOfFileInUse(target) != 0 ? errorOfFileInUse(target) : outcome.error;
        result = SaveResult::failure(OnDisk::OldFileWhole,
                                     QStringLiteral("%1ファイルを書き込み用に開けません（%2）。").arg(whyNotRenamed, systemReason(error)),
                                     causeOfError(error));
        break;
    }
    case InPlaceOutcome::NotWritten:
        result = SaveResult::failure(OnDisk::OldFileWhole,
                                     QStringLiteral("書き込み中にエラーが起きました（%1）。").arg(systemReason(outcome.error)),
                                     causeOfError(outcome.error));
        break;
    case InPlaceOutcome::WriteFailed:
        result = SaveResult::failure(OnDisk::FileMayBeIncomplete,
                                     QStringLiteral("書き込み中にエラーが起きました（%1）。").arg(systemReason(outcome.error)),
                                     causeOfError(outcome.error));
        break;
    }
    // Not touched this time, but cut off by an earlier write whose copy is still whole.
    if (!outcome.wholeCopy.isEmpty())
        result.onDisk = OnDisk::FileMayBeIncomplete;
    result.wholeCopy = outcome.wholeCopy;
    return result;
}

// What Replace found on its way: done (or failed) by the rename, or to be written in place.
struct Replaced {
    SaveResult result;
    bool inPlaceInstead = false;
    QString whyNotRenamed; // with inPlaceInstead: what refused the rename, for the user

    static Replaced inPlace(const QString &why)
    {
        Replaced replaced;
        replaced.inPlaceInstead = true;
        replaced.whyNotRenamed = why;
        return replaced;
    }
};

// The new file written and synced; the reason for the user when that failed, and its error.
QString writeNewFile(QSaveFile &file, const FileBytes &bytes, int &error)
{
    clearSystemError();
    if (!writeInPieces(file, bytes))
        return reasonAfter(error = lastSystemError(), file);
    if ((error = syncFile(file)) != 0)
        return systemReason(error);
    return QString();
}

// Create and Replace: a new file under a temporary name takes the old one's place by a
// rename, and the folder is synced. Any failure before the rename leaves the old file.
Replaced replacedByRename(QSaveFile &file, const QString &target, const FileBytes &bytes, bool oldExists)
{
    const OnDisk untouched = oldExists ? OnDisk::OldFileWhole : OnDisk::NoFileBefore;
    Replaced replaced;
    static_cast<void>(removeKilledSaveLeftover(target));
    // Unbuffered, so that a full disk fails the write itself: a failed flush inside
    // commit() is not always reported, and the file would be replaced by a torn one.
    // Never QSaveFile's own in-place fallback: it would empty the file with no copy kept.
    file.setDirectWriteFallback(false);
    clearSystemError();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = errorOfNewFileBeside(target, lastSystemError());
        const QString reason = reasonAfter(error, file);
        // An unknown cause (no error at all) is tried in place too; the copy comes first.
        if (oldExists && (isFolderRefusal(error) || error == 0))
            return Replaced::inPlace(QStringLiteral("フォルダに新しいファイルを作れません（%1）。").arg(reason));
        replaced.result = SaveResult::failure(untouched, QStringLiteral("ファイルを書き込み用に開けません（%1）。").arg(reason),
                                              causeOfError(error));
        return replaced;
    }
    int error = oldExists ? keepOwnerAndMode(file, target) : 0;
    if (error == 0 && oldExists && !hasGroupOf(target, file.handle())) {
        file.cancelWriting();
        return Replaced::inPlace(QString());
    }
    if (error == 0 && oldExists && (error = copyExtendedAttributes(target, file.handle())) != 0) {
        file.cancelWriting();
        return Replaced::inPlace(QStringLiteral("ファイルの ACL や拡張属性を新しいファイルに移せません（%1）。").arg(systemReason(error)));
    }
    const QString reason = error != 0 ? systemReason(error) : writeNewFile(file, bytes, error);
    if (!reason.isEmpty()) {
        file.cancelWriting(); // the temporary file is dropped, the old file stays
        replaced.result = SaveResult::failure(untouched, QStringLiteral("書き込み中にエラーが起きました（%1）。").arg(reason),
                                              causeOfError(error));
        return replaced;
    }
    static_cast<void>(noteTemporaryFile(target, file.handle()));
    clearSystemError();
    const bool committed = file.commit();
    int commitError = lastSystemError();
    forgetTemporaryFile(target);
    if (!committed) {
        // Another program holding the file open is told as such, not as a missing right.
        if (oldExists && errorOfFileInUse(target) != 0)
            commitError = errorOfFileInUse(target);
        const QString why = reasonAfter(commitError, file);
        if (oldExists && isRenameRefusal(commitError))
            return Replaced::inPlace(QStringLiteral("前のファイルと置き換えられません（%1）。").arg(why));
        replaced.result = SaveResult::failure(untouched, QStringLiteral("ファイルを保存できません（%1）。").arg(why),
                                              causeOfError(commitError));
        return replaced;
    }
    forgetUnfinishedInPlaceWrite(target); // the new file is whole, whatever an earlier write left
    if ((error = syncFolder(QFileInfo(target).absolutePath())) != 0) {
        replaced.result = SaveResult::failure(OnDisk::NewFileNotConfirmed,
                                              QStringLiteral("ディスクへの書き込みを確かめられません（%1）。").arg(systemReason(error)),
                                              causeOfError(error));
    }
    return replaced;
}

} // namespace

SaveResult SaveResult::failure(OnDisk onDisk, const QString &reason, SaveCause cause)
{
    SaveResult result;
    result.ok = false;
    result.errorString = reason;
    result.onDisk = onDisk;
    result.cause = cause;
    return result;
}

SaveResult commitBytes(QSaveFile &file, const FileBytes &bytes, const FileStamp &asRead)
{
    const QString target = finalPath(file.fileName());
    const StrategyChoice choice = chooseStrategy(target, bytes, asRead);
    switch (choice.strategy) {
    case SaveStrategy::LeaveAlone:
        return SaveResult();
    case SaveStrategy::Refuse:
        return SaveResult::failure(OnDisk::OldFileWhole, choice.why, choice.cause);
    case SaveStrategy::InPlace:
        return savedInPlace(target, bytes, QString());
    case SaveStrategy::Create:
    case SaveStrategy::Replace:
        break;
    }
    // The fallbacks: what refuses a rename shows only on the way.
    const Replaced replaced = replacedByRename(file, target, bytes, choice.strategy == SaveStrategy::Replace);
    return replaced.inPlaceInstead ? savedInPlace(target, bytes, replaced.whyNotRenamed) : replaced.result;
}

SaveResult saveDataFile(const QString &path, const records::RecordTable &table, qint16 recCount, const RecordsBeyondTable &beyondTable,
                        const RecordsAsRead &asRead, const FileStamp &asReadStamp)
{
    FileBytes bytes;
    const FileResult encoded = encodeFile(table, recCount, asRead, beyondTable, bytes);
    const PathLook there = lookAt(path);
    const OnDisk untouched = there.kind == PathKind::File ? OnDisk::OldFileWhole : OnDisk::NoFileBefore;
    if (!encoded.ok)
        return SaveResult::failure(untouched, encoded.errorString);
    // What start-up would not read, the save does not replace: a pipe or a device, or what
    // cannot be looked at (links in a loop), stays as it is.
    if (there.kind == PathKind::Device || there.kind == PathKind::Unknown) {
        const bool device = there.kind == PathKind::Device;
        const QString why = device ? deviceInPlaceReason() : systemReason(there.error);
        return SaveResult::failure(OnDisk::OldFileWhole, QStringLiteral("保存を止めました（%1）。").arg(why),
                                   device ? SaveCause::DeviceInPlace : causeOfError(there.error));
    }
    const SaveObstacle obstacle = saveObstacleAt(path);
    if (obstacle.kind != SaveObstacle::None)
        return SaveResult::failure(untouched, QStringLiteral("保存を止めました（%1）。").arg(obstacleReason(obstacle)), causeOf(obstacle));

    const QString folder = QFileInfo(path).absolutePath();
    clearSystemError();
    if (!QDir().mkpath(folder)) {
        const int error = lastSystemError();
        const QString reason = systemReason(error, QStringLiteral("フォルダを作れません"));
        return SaveResult::failure(untouched,
                                   QStringLiteral("フォルダ %1 を作れません（%2）。").arg(QDir::toNativeSeparators(folder), reason),
                                   causeOfError(error));
    }

    QSaveFile file(path);
    return commitBytes(file, bytes, asReadStamp);
}

} // namespace datafile
