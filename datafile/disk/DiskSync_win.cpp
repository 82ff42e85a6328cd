#include "datafile/disk/DiskSync.h"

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

} // namespace datafile
