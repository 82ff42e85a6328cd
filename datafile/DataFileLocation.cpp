/*
 * Settles which path holds the data file and, except on Windows, whether a regular file is there.
 * A folder set for tests overrides the platform's own place. The existence test keeps "no file"
 * apart from "cannot tell", so that a caller need not take a file it could not examine for a
 * missing one.
 */
#include "datafile/DataFileLocation.h"

#include "datafile/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace datafile {

namespace {

const QString FileName = QStringLiteral("カロメス.txt");

} // namespace

QString displayPath()
{
    return QStringLiteral("A:\\") + FileName;
}

namespace {

QString &folderForTests()
{
    // Empty means no override, so setting an empty folder brings the platform's path back.
    static QString folder;
    return folder;
}

} // namespace

void setDataFolderForTests(const QString &folder)
{
    folderForTests() = folder;
}

QString dataFilePath()
{
    if (!folderForTests().isEmpty())
        return QDir(folderForTests()).filePath(FileName);
#ifdef Q_OS_WIN
    return displayPath();
#else
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(dataHome).filePath(QStringLiteral("nadarimu/A/") + FileName);
#endif
}

#ifndef Q_OS_WIN

namespace {

ExistsResult found(bool exists)
{
    ExistsResult result;
    result.exists = exists;
    return result;
}

ExistsResult testFailed(const QString &reason)
{
    ExistsResult result;
    result.ok = false;
    result.errorString = QStringLiteral("ファイルがあるかどうかを確かめられません（%1）。").arg(reason);
    return result;
}

} // namespace

ExistsResult dataFileExists(const QString &path)
{
    struct stat status;
    errno = 0;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        // Copied at once, since later calls may overwrite errno. A link whose target is gone gives
        // ENOENT, and a plain file standing where a folder should be gives ENOTDIR: both count as
        // absent.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return found(false);
        return testFailed(systemReason(error));
    }
    if (S_ISDIR(status.st_mode))
        return found(false);
    // Reading a pipe or a device could wait for ever, and saving would replace it.
    if (!S_ISREG(status.st_mode))
        return testFailed(QStringLiteral("ファイルではなく、装置や名前付きパイプなどがあります"));
    return found(true);
}

#endif

} // namespace datafile
