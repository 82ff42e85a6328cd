#include "datafile/disk/DataFileLocation.h"

#include "datafile/disk/SystemReason.h"

#include <QDir>

#include <windows.h>

namespace datafile {

LocationResult hostDataFileLocation()
{
    LocationResult result;
    result.path = displayPath();
    return result;
}

ExistsResult dataFileExists(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(native.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // No drive A: at all is no file either; the save says what is missing.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE)
            return ExistsResult::found(false);
        return ExistsResult::testFailed(systemReason(int(error)));
    }
    // A hidden or system file counts as none; the save then refuses to replace it.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        return ExistsResult::found(false);
    return ExistsResult::found(true);
}

} // namespace datafile
