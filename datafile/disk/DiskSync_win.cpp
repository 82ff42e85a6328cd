#include "datafile/disk/DiskSync.h"

#include <QDir>
#include <QFileDevice>

#include <io.h>
#include <windows.h>

namespace datafile {

int syncFile(QFileDevice &file)
{
    // flush() only empties Qt's buffer; the system still holds the bytes.
    const intptr_t handle = _get_osfhandle(file.handle());
    if (handle == -1 || handle == -2)
        return ERROR_INVALID_HANDLE;
    return FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) ? 0 : int(GetLastError());
}

int syncFolder(const QString &)
{
    return 0; // Windows writes a rename's folder entry itself; a folder cannot be flushed
}

int syncFolder(const DataFolder &)
{
    return 0;
}

int syncFileAt(const QString &path)
{
    // FlushFileBuffers needs a handle that may write.
    const HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return int(GetLastError());
    const int error = FlushFileBuffers(file) ? 0 : int(GetLastError());
    CloseHandle(file);
    return error;
}

int makeFolders(const QString &folder)
{
    // Windows writes a new folder's entry itself.
    SetLastError(0);
    if (QDir().mkpath(folder))
        return 0;
    return GetLastError() != 0 ? int(GetLastError()) : ERROR_PATH_NOT_FOUND;
}

} // namespace datafile
