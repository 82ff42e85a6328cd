#include "datafile/disk/DataFileWriter.h"

#include "datafile/format/RecordsEncoder.h"
#include "datafile/disk/DiskSync.h"
#include "datafile/disk/FileAttributes.h"
#include "datafile/disk/InPlaceWrite.h"
#include "datafile/disk/PathLook.h"
#include "datafile/disk/SaveLeftovers.h"
#include "datafile/disk/SaveTarget.h"
#include "datafile/disk/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace datafile {

namespace {

using OnDisk = SaveResult::OnDisk;

// The file a save really replaces: QSaveFile writes through links to their target.
QString finalPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

#ifdef Q_OS_UNIX
bool isWritable(const QString &target)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(target).constData(), W_OK, AT_EACCESS) == 0;
}

// A file another name also leads to, or one of another owner, is written over, so that it
// stays the same file; as is one whose group a new file cannot be given. Only where this
// user may write it, or the save would fail where it always worked (a file left to root by
// a run with sudo, in the user's own folder).
bool keepsItsIdentityOnlyInPlace(const QString &target)
{
    struct stat status;
    if (::stat(QFile::encodeName(target).constData(), &status) != 0)
        return false;
    if (status.st_nlink <= 1 && status.st_uid == ::geteuid())
        return false;
    return isWritable(target);
}

// The file itself refuses writing (its mode, an immutable flag): Qt's save refuses such a
// file before it tries the folder, by this same check.
bool refusesWriting(const QString &target)
{
    return ::access(QFile::encodeName(target).constData(), W_OK) != 0;
}
#else
bool isWritable(const QString &target)
{
    return QFileInfo(target).isWritable();
}

bool keepsItsIdentityOnlyInPlace(const QString &)
{
    return false;
}

bool refusesWriting(const QString &)
{
    return false;
}
#endif

// The folder refuses a new file, or the rename over the old one.
bool isRefused(int error)
{
#ifdef Q_OS_WIN
    return error == 5; // ERROR_ACCESS_DENIED, as GetLastError() gives it
#else
    return error == EACCES || error == EPERM;
#endif
}

SaveResult savedInPlace(const QString &target, const QByteArray &bytes, const QString &copyFolder, const QString &whyNotRenamed)
{
    const InPlaceOutcome outcome = writeInPlace(target, bytes, copyFolder);
    switch (outcome.stage) {
    case InPlaceOutcome::Written:
        return SaveResult();
    case InPlaceOutcome::NoCopy:
        return SaveResult::failure(OnDisk::OldFileWhole,
                                   QStringLiteral("%1控えのファイルを %2 に作れないため、その場でも書き直せません（%3）。")
                                       .arg(whyNotRenamed, QDir::toNativeSeparators(copyFolder), systemReason(outcome.error)));
    case InPlaceOutcome::NotOpened:
        return SaveResult::failure(
            OnDisk::OldFileWhole,
            QStringLiteral("%1ファイルを書き込み用に開けません（%2）。").arg(whyNotRenamed, systemReason(outcome.error)));
    case InPlaceOutcome::WriteFailed:
        break;
    }
    SaveResult failed = SaveResult::failure(OnDisk::FileMayBeIncomplete,
                                            QStringLiteral("書き込み中にエラーが起きました（%1）。").arg(systemReason(outcome.error)));
    failed.wholeCopy = outcome.wholeCopy;
    return failed;
}

// The error of a call that failed, or the device's text when the call set none.
QString reasonAfter(int error, const QFileDevice &file)
{
    return systemReason(error, file.errorString());
}

} // namespace

SaveResult SaveResult::failure(OnDisk onDisk, const QString &reason)
{
    SaveResult result;
    result.ok = false;
    result.errorString = reason;
    result.onDisk = onDisk;
    return result;
}

SaveResult commitBytes(QSaveFile &file, const QByteArray &bytes)
{
    const QString target = finalPath(file.fileName());
    // Only whether a file is there: the change stamp would read the whole file for nothing.
    const bool oldExists = lookAt(target).kind == PathKind::File;
    const OnDisk untouched = oldExists ? OnDisk::OldFileWhole : OnDisk::NoFileBefore;
    const QString copyFolder = wholeCopyFolderFor(file.fileName());
    static_cast<void>(removeKilledSaveLeftover(target));

    if (oldExists && keepsItsIdentityOnlyInPlace(target))
        return savedInPlace(target, bytes, copyFolder, QString());

    // Unbuffered, so that a full disk fails the write itself: a failed flush inside
    // commit() is not always reported, and the file would be replaced by a torn one.
    // Never QSaveFile's own in-place fallback: it would empty the file with no copy kept.
    file.setDirectWriteFallback(false);
    clearSystemError();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = lastSystemError();
        // A file nobody may write is no folder's fault, and no copy is made for it. QSaveFile
        // refuses such a file itself (read-only on Windows), in English and without an error.
        const bool writeProtected = oldExists && (!QFileInfo(target).isWritable() || (isRefused(error) && refusesWriting(target)));
        const QString reason = writeProtected && error == 0 ? noPermissionReason() : reasonAfter(error, file);
        if (writeProtected)
            return SaveResult::failure(untouched, QStringLiteral("ファイルが書き込み禁止になっています（%1）。").arg(reason));
        // An unknown cause (no error at all) is tried in place too; the copy comes first.
        if (oldExists && (isRefused(error) || error == 0))
            return savedInPlace(target, bytes, copyFolder, QStringLiteral("フォルダに新しいファイルを作れません（%1）。").arg(reason));
        return SaveResult::failure(untouched, QStringLiteral("ファイルを書き込み用に開けません（%1）。").arg(reason));
    }
    static_cast<void>(noteTemporaryFile(target, file.handle()));

    int error = keepGroup(file, target);
    if (error == 0 && oldExists && !hasGroupOf(target, file.handle()) && isWritable(target)) {
        file.cancelWriting();
        forgetTemporaryFile(target);
        return savedInPlace(target, bytes, copyFolder, QString());
    }
    if (error == 0 && oldExists && (error = copyExtendedAttributes(target, file.handle())) != 0) {
        file.cancelWriting();
        forgetTemporaryFile(target);
        return savedInPlace(target, bytes, copyFolder,
                            QStringLiteral("ファイルの ACL や拡張属性を新しいファイルに移せません（%1）。").arg(systemReason(error)));
    }
    QString reason;
    if (error != 0) {
        reason = systemReason(error);
    } else {
        clearSystemError();
        if (file.write(bytes) != bytes.size())
            reason = reasonAfter(lastSystemError(), file);
        else if ((error = syncFile(file)) != 0)
            reason = systemReason(error);
    }
    if (!reason.isEmpty()) {
        file.cancelWriting(); // the temporary file is dropped, the old file stays
        forgetTemporaryFile(target);
        return SaveResult::failure(untouched, QStringLiteral("書き込み中にエラーが起きました（%1）。").arg(reason));
    }
    clearSystemError();
    const bool committed = file.commit();
    const int commitError = lastSystemError();
    forgetTemporaryFile(target);
    if (!committed) {
        const QString why = reasonAfter(commitError, file);
#ifdef Q_OS_UNIX
        // A sticky folder refuses the rename over another owner's file with EPERM. EACCES
        // would mean the folder itself is closed, where the temporary file was just made.
        if (oldExists && commitError == EPERM)
            return savedInPlace(target, bytes, copyFolder, QStringLiteral("前のファイルと置き換えられません（%1）。").arg(why));
#endif
        return SaveResult::failure(untouched, QStringLiteral("ファイルを保存できません（%1）。").arg(why));
    }
    forgetUnfinishedInPlaceWrite(target); // the new file is whole, whatever an earlier write left
    if ((error = syncFolder(QFileInfo(target).absolutePath())) != 0) {
        return SaveResult::failure(OnDisk::NewFileNotConfirmed,
                                   QStringLiteral("ディスクへの書き込みを確かめられません（%1）。").arg(systemReason(error)));
    }
    return SaveResult();
}

SaveResult saveDataFile(const QString &path, const records::RecordTable &table, qint16 recCount, const RecordsBeyondTable &beyondTable,
                        const RecordsAsRead &asRead)
{
    QByteArray bytes;
    const FileResult encoded = encodeFile(table, recCount, asRead, beyondTable, bytes);
    const PathLook there = lookAt(path);
    const OnDisk untouched = there.kind == PathKind::File ? OnDisk::OldFileWhole : OnDisk::NoFileBefore;
    if (!encoded.ok)
        return SaveResult::failure(untouched, encoded.errorString);
    // What start-up would not read, the save does not replace: a pipe or a device, or what
    // cannot be looked at (links in a loop), stays as it is.
    if (there.kind == PathKind::Device || there.kind == PathKind::Unknown) {
        const QString why = there.kind == PathKind::Device ? deviceInPlaceReason() : systemReason(there.error);
        return SaveResult::failure(OnDisk::OldFileWhole, QStringLiteral("保存を止めました（%1）。").arg(why));
    }
    const QString refusal = whySaveMustNotWrite(path);
    if (!refusal.isEmpty())
        return SaveResult::failure(untouched, QStringLiteral("保存を止めました（%1）。").arg(refusal));

    const QString folder = QFileInfo(path).absolutePath();
    clearSystemError();
    if (!QDir().mkpath(folder)) {
        const QString reason = systemReason(lastSystemError(), QStringLiteral("フォルダを作れません"));
        return SaveResult::failure(untouched,
                                   QStringLiteral("フォルダ %1 を作れません（%2）。").arg(QDir::toNativeSeparators(folder), reason));
    }

    QSaveFile file(path);
    return commitBytes(file, bytes);
}

} // namespace datafile
