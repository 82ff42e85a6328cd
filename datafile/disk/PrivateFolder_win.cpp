#include "datafile/disk/PrivateFolder.h"

#include <QDir>
#include <QStandardPaths>

#include <windows.h>

namespace datafile {

namespace {

PrivateFolder made(const QString &folder)
{
    PrivateFolder result;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        result.error = folder.isEmpty() ? ERROR_PATH_NOT_FOUND : int(GetLastError());
        return result;
    }
    result.path = folder;
    return result;
}

} // namespace

// The user's profile is closed to other users by its ACL.
PrivateFolder stateFolder()
{
    const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return made(local.isEmpty() ? QString() : local + QStringLiteral("/nadarimu"));
}

PrivateFolder runtimeFolder()
{
    return made(QDir::tempPath());
}

int openOwnFolder(const QString &)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
}

} // namespace datafile
