/*
 * Finds the user's own folders on Windows and reaches files in them by plain path, with no
 * descriptor held or checked.
 */
#include "datafile/disk/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <windows.h>

namespace datafile {

namespace {

PrivateFolder made(const QString &folder, bool make)
{
    PrivateFolder result;
    // With make, mkpath also makes missing parents and accepts a folder already there; without it,
    // a missing folder is an error.
    if (folder.isEmpty() || (make ? !QDir().mkpath(folder) : !QFileInfo(folder).isDir())) {
        result.error = folder.isEmpty() || !make ? ERROR_PATH_NOT_FOUND : int(GetLastError());
        return result;
    }
    result.path = folder;
    return result;
}

} // namespace

// The user's profile is closed to other users by its ACL.
PrivateFolder stateFolder(bool make)
{
    const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return made(local.isEmpty() ? QString() : local + QStringLiteral("/nadarimu"), make);
}

PrivateFolder lockFolder()
{
    return made(QDir::tempPath(), true);
}

HeldFolder::HeldFolder(const PrivateFolder &folder)
    : m_path(folder.path)
{
}

HeldFolder::~HeldFolder() = default;

QString HeldFolder::reach(const QString &name) const
{
    return ok() ? QDir(m_path).filePath(name) : QString();
}

int openOwnFolder(const QString &)
{
    // Set so that a caller reading lastSystemError() after the -1 finds a reason.
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
}

} // namespace datafile
