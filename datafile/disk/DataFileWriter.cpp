#include "datafile/disk/DataFileWriter.h"

#include "datafile/format/RecordsEncoder.h"
#include "datafile/disk/DataFolder.h"
#include "datafile/disk/DiskSync.h"
#include "datafile/disk/FileAttributes.h"
#include "datafile/disk/InPlaceWrite.h"
#include "datafile/disk/NewFile.h"
#include "datafile/disk/Platform.h"
#include "datafile/disk/SaveLeftovers.h"
#include "datafile/disk/SavePlan.h"
#include "datafile/disk/SystemErrors.h"
#include "datafile/disk/SystemReason.h"
#include "datafile/disk/WriteInPieces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace datafile {

namespace {

using OnDisk = SaveResult::OnDisk;

// What is at the path is not the file the save was to write over: nothing is written, and
// the session asks the user again, from what is there now.
SaveResult changedMeanwhile(OnDisk onDisk)
{
    SaveResult result = SaveResult::failure(onDisk, changedMeanwhileReason());
    result.changedMeanwhile = true;
    return result;
}

SaveResult savedInPlace(const DataFolder &folder, const QString &target, const FileBytes &bytes, const QString &whyNotRenamed,
                        const FileStamp &expected)
{
    const InPlaceOutcome outcome = writeInPlace(folder, target, bytes, expected);
    SaveResult result;
    switch (outcome.stage) {
    case InPlaceOutcome::Written:
        return result;
    case InPlaceOutcome::OtherFile:
        result = changedMeanwhile(OnDisk::OldFileWhole);
        break;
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
QString writeNewFile(NewFile &file, const FileBytes &bytes, int &error)
{
    clearSystemError();
    if (!writeInPieces(file.device(), bytes))
        return systemReason(error = lastSystemError(), file.errorString());
    if ((error = syncFile(file.device())) != 0)
        return systemReason(error);
    return QString();
}

// Create and Replace: a new file under a temporary name takes the old one's place by a
// rename, and the folder is synced. Any failure before the rename leaves the old file.
Replaced replacedByRename(const DataFolder &folder, const QString &target, const FileBytes &bytes, bool oldExists,
                          const FileStamp &expected)
{
    const OnDisk untouched = oldExists ? OnDisk::OldFileWhole : OnDisk::NoFileBefore;
    Replaced replaced;
    static_cast<void>(removeKilledSaveLeftover(target));
    NewFile file(folder, QFileInfo(target).fileName());
    int error = 0;
    if (!folder.isOpen() || !file.open(error)) {
        error = errorOfNewFileBeside(target, folder.isOpen() ? error : folder.error());
        const QString reason = systemReason(error, file.errorString());
        // An unknown cause (no error at all) is tried in place too; the copy comes first.
        if (oldExists && (isFolderRefusal(error) || error == 0))
            return Replaced::inPlace(QStringLiteral("フォルダに新しいファイルを作れません（%1）。").arg(reason));
        replaced.result = SaveResult::failure(untouched, QStringLiteral("ファイルを書き込み用に開けません（%1）。").arg(reason),
                                              causeOfError(error));
        return replaced;
    }
    error = oldExists ? keepOwnerAndMode(file.device(), target) : 0;
    if (error == 0 && oldExists && !hasGroupOf(target, file.handle())) {
        file.cancel();
        return Replaced::inPlace(QString());
    }
    if (error == 0 && oldExists && (error = copyExtendedAttributes(target, file.handle())) != 0) {
        file.cancel();
        return Replaced::inPlace(QStringLiteral("ファイルの ACL や拡張属性を新しいファイルに移せません（%1）。").arg(systemReason(error)));
    }
    const QString reason = error != 0 ? systemReason(error) : writeNewFile(file, bytes, error);
    if (!reason.isEmpty()) {
        file.cancel(); // the temporary file is dropped, the old file stays
        replaced.result = SaveResult::failure(untouched, QStringLiteral("書き込み中にエラーが起きました（%1）。").arg(reason),
                                              causeOfError(error));
        return replaced;
    }
    // Just before the commit: the name still holds the file the save may replace.
    if (!folder.holds(QFileInfo(target).fileName(), expected)) {
        file.cancel();
        replaced.result = changedMeanwhile(untouched);
        return replaced;
    }
    static_cast<void>(noteTemporaryFile(target, file.handle()));
    int commitError = 0;
    const bool committed = file.commit(commitError);
    forgetTemporaryFile(target);
    if (!committed) {
        // Another program holding the file open is told as such, not as a missing right.
        if (oldExists && errorOfFileInUse(target) != 0)
            commitError = errorOfFileInUse(target);
        const QString why = systemReason(commitError, file.errorString());
        if (oldExists && isRenameRefusal(commitError))
            return Replaced::inPlace(QStringLiteral("前のファイルと置き換えられません（%1）。").arg(why));
        replaced.result = SaveResult::failure(untouched, QStringLiteral("ファイルを保存できません（%1）。").arg(why),
                                              causeOfError(commitError));
        return replaced;
    }
    if ((error = syncFolder(folder)) != 0) {
        replaced.result = SaveResult::failure(OnDisk::NewFileNotConfirmed,
                                              QStringLiteral("ディスクへの書き込みを確かめられません（%1）。").arg(systemReason(error)),
                                              causeOfError(error));
        return replaced;
    }
    // Only once the new file's name is on the disk: until then the journal of an earlier write
    // that cut the file off is what holds the records.
    forgetUnfinishedInPlaceWrite(target);
    return replaced;
}

// The one switch: the plan carried out.
SaveResult carriedOut(const SavePlan &plan, DataFolder &folder, const QString &target, const FileBytes &bytes)
{
    const OnDisk untouched = plan.fileThere ? OnDisk::OldFileWhole : OnDisk::NoFileBefore;
    switch (plan.strategy) {
    case SaveStrategy::LeaveAlone:
        return SaveResult();
    case SaveStrategy::Refuse: {
        SaveResult refused = SaveResult::failure(untouched, plan.why, plan.cause);
        refused.changedMeanwhile = plan.changedMeanwhile;
        return refused;
    }
    case SaveStrategy::InPlace:
        return savedInPlace(folder, target, bytes, QString(), plan.expected);
    case SaveStrategy::Create:
        if (!folder.isOpen()) {
            const QString path = QFileInfo(target).absolutePath();
            if (const int error = makeFolders(path)) {
                return SaveResult::failure(
                    untouched,
                    QStringLiteral("フォルダ %1 を作れません（%2）。")
                        .arg(QDir::toNativeSeparators(path), systemReason(error, QStringLiteral("フォルダを作れません"))),
                    causeOfError(error));
            }
            folder = DataFolder(path);
        }
        break;
    case SaveStrategy::Replace:
        break;
    }
    // The fallbacks: what refuses a rename shows only on the way.
    const Replaced replaced = replacedByRename(folder, target, bytes, plan.strategy == SaveStrategy::Replace, plan.expected);
    return replaced.inPlaceInstead ? savedInPlace(folder, target, bytes, replaced.whyNotRenamed, plan.expected) : replaced.result;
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

SaveResult commitBytes(const QString &target, const FileBytes &bytes, const FileStamp &asRead, const FileStamp &expected)
{
    DataFolder folder(QFileInfo(target).absolutePath());
    return carriedOut(planSave(target, bytes, asRead, expected, folder), folder, target, bytes);
}

SaveResult saveDataFileAt(const QString &path, const records::RecordTable &table, qint16 recCount, const RecordsBeyondTable &beyondTable,
                          const RecordsAsRead &asRead, const FileStamp &asReadStamp, const FileStamp &expected)
{
    FileBytes bytes;
    const FileResult encoded = encodeFile(table, recCount, asRead, beyondTable, bytes);
    if (!encoded.ok)
        return SaveResult::failure(lookAt(path).kind == PathKind::File ? OnDisk::OldFileWhole : OnDisk::NoFileBefore, encoded.errorString);
    return commitBytes(path, bytes, asReadStamp, expected);
}

SaveResult saveDataFile(const QString &path, const records::RecordTable &table, qint16 recCount, const RecordsBeyondTable &beyondTable,
                        const RecordsAsRead &asRead, const FileStamp &asReadStamp)
{
    const QString target = resolvedFile(path);
    return saveDataFileAt(target, table, recCount, beyondTable, asRead, asReadStamp, FileStamp::of(target));
}

} // namespace datafile
