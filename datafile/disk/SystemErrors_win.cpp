#include "datafile/disk/SystemErrors.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace datafile {

SaveCause causeOfError(int error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return SaveCause::DiskFull;
    case ERROR_WRITE_PROTECT:
        return SaveCause::WriteProtectedDisk;
    case ERROR_ACCESS_DENIED:
        return SaveCause::NoPermission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return SaveCause::InUse;
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
        return SaveCause::NoMedium;
    case ERROR_INVALID_DRIVE:
        return SaveCause::NoDrive;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
        return SaveCause::DiskError;
    default:
        return SaveCause::Other;
    }
}

namespace {

HANDLE openNative(const QString &path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    const QString native = QDir::toNativeSeparators(path);
    return CreateFileW(reinterpret_cast<LPCWSTR>(native.utf16()), access, share, nullptr, disposition, flags, nullptr);
}

} // namespace

int errorOfNewFileBeside(const QString &target, int reported)
{
    if (const int inUse = errorOfFileInUse(target))
        return inUse;
    // The same kind of file Qt tried to make, under a name of its own, gone again at its close.
    const QString probe = QFileInfo(target).absolutePath() + QStringLiteral("/~nadarimu-probe.tmp");
    const HANDLE file = openNative(probe, GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS ? reported : int(error);
    }
    CloseHandle(file);
    return reported;
}

int errorOfFileInUse(const QString &target)
{
    // Replacing a file fails while any other program holds it open: without sharing the right
    // to delete it (as spreadsheet programs do), or sharing it, as a new file cannot take the
    // place of one that is open. Asking for it alone finds either.
    const HANDLE file = openNative(target, DELETE, 0, OPEN_EXISTING, 0);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return 0;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? int(error) : 0;
}

} // namespace datafile
