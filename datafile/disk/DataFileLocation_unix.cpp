#include "datafile/disk/DataFileLocation.h"

#include "datafile/disk/PathLook.h"
#include "datafile/disk/SystemReason.h"

#include <QDir>

namespace datafile {

namespace {

// An absolute folder named by the variable, or nothing. A relative one would depend on
// the folder the program happens to start in.
QString absoluteFolderIn(const char *variable)
{
    const QString folder = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QString();
}

} // namespace

LocationResult hostDataFileLocation()
{
    LocationResult result;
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
    result.path = QDir(dataHome).filePath(QStringLiteral("nadarimu/A/") + dataFileName());
    return result;
}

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

} // namespace datafile
