#include "datafile/disk/DataFileLocation.h"

#include "datafile/disk/PathLook.h"
#include "datafile/disk/SystemReason.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace datafile {

namespace {

const QString FileName = QStringLiteral("カロメス.txt");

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

namespace {

QString &folderForTests()
{
    static QString folder;
    return folder;
}

} // namespace

void setDataFolderForTests(const QString &folder)
{
    folderForTests() = folder;
}

LocationResult locateDataFile()
{
    LocationResult result;
    if (!folderForTests().isEmpty()) {
        result.path = QDir(folderForTests()).filePath(FileName);
        return result;
    }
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

ExistsResult ExistsResult::found(bool exists)
{
    ExistsResult result;
    result.exists = exists;
    return result;
}

ExistsResult ExistsResult::testFailed(const QString &reason)
{
    ExistsResult result;
    result.ok = false;
    result.errorString = QStringLiteral("ファイルがあるかどうかを確かめられません（%1）。").arg(reason);
    return result;
}

#ifndef Q_OS_WIN

ExistsResult dataFileExists(const QString &path)
{
    const PathLook look = lookAt(path);
    switch (look.kind) {
    case PathKind::Nothing:
    case PathKind::Folder:
        return ExistsResult::found(false);
    case PathKind::File:
        return ExistsResult::found(true);
    case PathKind::Device:
        return ExistsResult::testFailed(deviceInPlaceReason());
    case PathKind::Unknown:
        break;
    }
    return ExistsResult::testFailed(systemReason(look.error));
}

#endif

} // namespace datafile
