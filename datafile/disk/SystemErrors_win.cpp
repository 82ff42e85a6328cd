#include "datafile/disk/SystemErrors.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace datafile {

const QList<KnownError> &knownErrors()
{
    // clang-format off
    static const QList<KnownError> errors = {
        {ERROR_DISK_FULL,         SaveCause::DiskFull},
        {ERROR_HANDLE_DISK_FULL,  SaveCause::DiskFull},
        {ERROR_FILE_TOO_LARGE,    SaveCause::TooLarge},
        {ERROR_WRITE_PROTECT,     SaveCause::WriteProtectedDisk},
        {ERROR_ACCESS_DENIED,     SaveCause::NoPermission},
        {ERROR_SHARING_VIOLATION, SaveCause::InUse},
        {ERROR_LOCK_VIOLATION,    SaveCause::InUse},
        {ERROR_USER_MAPPED_FILE,  SaveCause::MappedInMemory},
        {ERROR_FILE_NOT_FOUND,    SaveCause::NotFound},
        {ERROR_PATH_NOT_FOUND,    SaveCause::NotFound},
        {ERROR_INVALID_DRIVE,     SaveCause::NoDrive},
        {ERROR_NOT_READY,         SaveCause::DriveNotReady},
        {ERROR_NO_MEDIA_IN_DRIVE, SaveCause::NoMedium},
        {ERROR_CRC,               SaveCause::DiskError},
        {ERROR_SECTOR_NOT_FOUND,  SaveCause::DiskError},
        {ERROR_WRITE_FAULT,       SaveCause::DiskError},
        {ERROR_READ_FAULT,        SaveCause::DiskError},
        {ERROR_GEN_FAILURE,       SaveCause::DiskError},
    };
    // clang-format on
    return errors;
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
