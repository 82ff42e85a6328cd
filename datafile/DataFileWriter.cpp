#include "datafile/DataFileWriter.h"

#include "datafile/Cp932Codec.h"
#include "datafile/DiskSync.h"
#include "datafile/FileStamp.h"
#include "datafile/RecordLine.h"
#include "datafile/RecordsBeyondTableAccess.h"
#include "datafile/SaveLeftovers.h"
#include "datafile/SaveTarget.h"
#include "datafile/SystemReason.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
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

// True when QSaveFile fell back to writing the old file itself rather than a temporary file.
bool opensOldFile(QSaveFile &file, const FileStamp &old)
{
#ifdef Q_OS_UNIX
    struct stat status;
    return old.exists && ::fstat(file.handle(), &status) == 0 && quint64(status.st_dev) == old.device
           && quint64(status.st_ino) == old.inode;
#else
    Q_UNUSED(file);
    Q_UNUSED(old);
    return false;
#endif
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

FileResult encodeRecords(const records::RecordTable &table, qint16 recCount, QByteArray &bytes)
{
    const Cp932Codec codec;
    if (!codec.isValid())
        return FileResult::failure(Cp932Codec::unavailableReason());
    bytes.clear();
    for (int rec = 1; rec <= recCount; ++rec)
        bytes += recordLine(table, rec, codec);
    return FileResult::success();
}

SaveResult commitBytes(QSaveFile &file, const QByteArray &bytes)
{
    const QString target = finalPath(file.fileName());
    const FileStamp old = FileStamp::of(target);
    const OnDisk untouched = old.exists ? OnDisk::OldFileWhole : OnDisk::NoFileBefore;

    // Unbuffered, so that a full disk fails the write itself: a failed flush inside
    // commit() is not always reported, and the file would be replaced by a torn one.
    file.setDirectWriteFallback(true);
    clearSystemError();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // QSaveFile itself refuses a file it may not write (read-only on Windows), in English.
        const bool readOnly = old.exists && !QFileInfo(target).isWritable();
        const QString reason = readOnly ? noPermissionReason() : reasonAfter(lastSystemError(), file);
        return SaveResult::failure(untouched, QStringLiteral("ファイルを書き込み用に開けません（%1）。").arg(reason));
    }
    const bool inPlace = opensOldFile(file, old);
    const OnDisk left = inPlace ? OnDisk::FileMayBeIncomplete : untouched;

    int error = inPlace ? 0 : keepGroup(file, target);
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
        if (inPlace)
            static_cast<void>(file.commit()); // closes it: left open, QSaveFile would delete the file
        else
            file.cancelWriting(); // the temporary file is dropped, the old file stays
        return SaveResult::failure(left, QStringLiteral("書き込み中にエラーが起きました（%1）。").arg(reason));
    }
    clearSystemError();
    if (!file.commit()) {
        const QString why = reasonAfter(lastSystemError(), file);
        return SaveResult::failure(left, QStringLiteral("ファイルを保存できません（%1）。").arg(why));
    }
    if ((error = syncFolder(QFileInfo(target).absolutePath())) != 0) {
        return SaveResult::failure(OnDisk::NewFileNotConfirmed,
                                   QStringLiteral("ディスクへの書き込みを確かめられません（%1）。").arg(systemReason(error)));
    }
    return SaveResult();
}

SaveResult saveDataFile(const QString &path, const records::RecordTable &table, qint16 recCount, const RecordsBeyondTable &beyondTable)
{
    QByteArray bytes;
    const FileResult encoded = encodeRecords(table, recCount, bytes);
    const OnDisk untouched = QFileInfo(path).isFile() ? OnDisk::OldFileWhole : OnDisk::NoFileBefore;
    if (!encoded.ok)
        return SaveResult::failure(untouched, encoded.errorString);
    const QString refusal = whySaveMustNotWrite(path);
    if (!refusal.isEmpty())
        return SaveResult::failure(untouched, QStringLiteral("保存を止めました（%1）。").arg(refusal));
    bytes += RecordsBeyondTableAccess::bytes(beyondTable);

    const QString folder = QFileInfo(path).absolutePath();
    clearSystemError();
    if (!QDir().mkpath(folder)) {
        const QString reason = systemReason(lastSystemError(), QStringLiteral("フォルダを作れません"));
        return SaveResult::failure(untouched,
                                   QStringLiteral("フォルダ %1 を作れません（%2）。").arg(QDir::toNativeSeparators(folder), reason));
    }

    QSaveFile file(path);
    const SaveResult saved = commitBytes(file, bytes);
    if (saved.ok)
        removeSaveLeftovers(finalPath(path));
    return saved;
}

} // namespace datafile
