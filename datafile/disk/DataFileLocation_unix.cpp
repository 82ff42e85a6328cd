#include "datafile/disk/DataFileLocation.h"

#include "datafile/disk/EnvironmentFolder.h"
#include "datafile/disk/Platform.h"
#include "datafile/disk/SystemReason.h"

#include <QDir>

namespace datafile {

namespace {

LocationResult noPlace(const QString &reason)
{
    LocationResult result;
    result.ok = false;
    result.errorString = reason;
    return result;
}

} // namespace

LocationResult hostDataFileLocation()
{
    // Not Qt's data location: it takes a relative XDG_DATA_HOME as it is, without HOME it
    // falls back to the root folder, and it reads the variables' bytes as UTF-8 with loss.
    // A data home that cannot be read is the user's choice all the same: HOME does not stand in.
    const EnvironmentFolder dataHome = folderInEnvironment("XDG_DATA_HOME");
    if (dataHome.state == EnvironmentFolder::Unreadable)
        return noPlace(unreadableFolderReason("XDG_DATA_HOME"));
    QString folder = dataHome.path;
    if (!dataHome.ok()) {
        const EnvironmentFolder home = folderInEnvironment("HOME");
        if (home.state == EnvironmentFolder::Unreadable)
            return noPlace(unreadableFolderReason("HOME"));
        if (!home.ok())
            return noPlace(QStringLiteral("環境変数 HOME が設定されていないか、絶対パスではありません。"
                                          "XDG_DATA_HOME も絶対パスで設定されていません"));
        folder = home.path + QStringLiteral("/.local/share");
    }
    LocationResult result;
    result.path = QDir(folder).filePath(QStringLiteral("nadarimu/A/") + dataFileName());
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
        return ExistsResult::testFailed(reasonOf(SaveCause::DeviceInPlace));
    case PathKind::Unknown:
        break;
    }
    return ExistsResult::testFailed(systemReason(look.error));
}

} // namespace datafile
