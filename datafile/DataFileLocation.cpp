#include "datafile/DataFileLocation.h"

#include "datafile/SystemReason.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace datafile {

namespace {

const QString FileName = QStringLiteral("カロメス.txt");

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

QString displayPath()
{
    return QStringLiteral("A:\\") + FileName;
}

#ifndef Q_OS_WIN
namespace {

// An absolute folder named by the variable, or nothing. A relative one would depend on
// the folder the program happens to start in.
QString absoluteFolderIn(const char *variable)
{
    const QString folder = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QString();
}

} // namespace
#endif

LocationResult locateDataFile()
{
    LocationResult result;
#ifdef Q_OS_WIN
    result.path = displayPath();
#else
    // Not Qt's data location: it takes a relative XDG_DATA_HOME as it is, and without HOME
    // it falls back to the root folder.
    QString dataHome = absoluteFolderIn("XDG_DATA_HOME");
    if (dataHome.isEmpty()) {
        const QString home = absoluteFolderIn("HOME");
        if (home.isEmpty()) {
            result.ok = false;
            result.errorString = QStringLiteral("環境変数 HOME が設定されていないか、絶対パスではありません。"
                                                "XDG_DATA_HOME も絶対パスで設定されていません");
            return result;
        }
        dataHome = home + QStringLiteral("/.local/share");
    }
    result.path = QDir(dataHome).filePath(QStringLiteral("nadarimu/A/") + FileName);
#endif
    return result;
}

QString dataFilePath()
{
    return locateDataFile().path;
}

#ifdef Q_OS_WIN

ExistsResult dataFileExists(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return found(false);
        if (error == ERROR_NOT_READY)
            return testFailed(systemReason(ENXIO));
        if (error == ERROR_ACCESS_DENIED)
            return testFailed(systemReason(EACCES));
        return testFailed(QStringLiteral("エラー番号 %1").arg(error));
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        return found(false);
    return found(true);
}

#else

ExistsResult dataFileExists(const QString &path)
{
    struct stat status;
    errno = 0;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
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
