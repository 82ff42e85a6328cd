/*
 * Does the same steps on Windows by path, as there is no folder descriptor to work from. The
 * system error is cleared before the Qt file calls, so that what errorOr reads after a failure is
 * not left from an earlier call.
 */
#include "datafile/disk/JournalFiles.h"

#include "datafile/disk/DataFolder.h"

#include "datafile/disk/WriteInPieces.h"

#include "datafile/disk/DiskSync.h"
#include "datafile/disk/Platform.h"
#include "datafile/disk/SystemReason.h"

#include <QDir>
#include <QFile>

#include <windows.h>

namespace datafile {

namespace {

// A failure that left no system error must not come back as 0, which callers take for success.
int errorOr(int error)
{
    return error != 0 ? error : ERROR_GEN_FAILURE;
}

} // namespace

int writeDurably(const QString &folder, const QString &name, const QString &partName, const FileBytes &bytes, const QString &)
{
    const QString part = QDir(folder).filePath(partName);
    QFile::remove(part);
    QFile copy(part);
    clearSystemError();
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return errorOr(lastSystemError());
    // A failed write skips the sync, and the error then skips the move below.
    int error = writeInPieces(copy, bytes) ? syncFile(copy) : errorOr(lastSystemError());
    // Closed first, as Windows can refuse to move or remove a file that is still open.
    copy.close();
    const std::wstring from = QDir::toNativeSeparators(part).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(QDir(folder).filePath(name)).toStdWString();
    if (error == 0 && !MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = int(GetLastError());
    // On failure the part file goes, and what stood at name stays as it was.
    if (error != 0)
        QFile::remove(part);
    return error;
}

int removeDurably(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    clearSystemError();
    return !QFile::exists(path) || QFile::remove(path) ? 0 : errorOr(lastSystemError());
}

int renameDurably(const QString &folder, const QString &from, const QString &to)
{
    clearSystemError();
    // QDir::rename refuses a target that exists, so no look beforehand is needed.
    return QDir(folder).rename(from, to) ? 0 : errorOr(lastSystemError());
}

int overwrite(const DataFolder &folder, const QString &name, const FileStamp &, const FileBytes &bytes, bool &opened, bool &other,
              bool &touched)
{
    other = false; // Windows opens the path as it always did
    QFile file(folder.filePath(name));
    clearSystemError();
    // ReadWrite, as WriteOnly would empty the file at the open.
    opened = file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered);
    touched = false;
    if (!opened)
        return errorOr(lastSystemError());
    if (!writeInPieces(file, bytes)) {
        touched = file.pos() != 0; // each byte written moved the position
        return errorOr(lastSystemError());
    }
    touched = true;
    // Shorter new bytes leave the old file's tail behind them until this cut.
    if (!file.resize(bytes.size()))
        return errorOr(lastSystemError());
    return syncFile(file);
}

} // namespace datafile
