#include "datafile/disk/FileStamp.h"

#include <QDir>
#include <QFile>

#include <windows.h>

namespace datafile {

namespace {

// Windows counts 100 ns steps from 1601; the stamp, nanoseconds from 1970.
qint64 nanoseconds(LARGE_INTEGER time)
{
    constexpr qint64 From1601To1970 = 116444736000000000;
    return (time.QuadPart - From1601To1970) * 100;
}

class Handle {
public:
    explicit Handle(HANDLE handle)
        : m_handle(handle)
    {
    }
    ~Handle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// Which file the handle is: the volume and the file's ID. A save by rename makes a new one.
bool identify(HANDLE handle, FileStamp &stamp)
{
    FILE_ID_INFO id = {};
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        quint64 low = 0;
        quint64 high = 0;
        memcpy(&low, id.FileId.Identifier, sizeof low);
        memcpy(&high, id.FileId.Identifier + sizeof low, sizeof high);
        stamp.device = id.VolumeSerialNumber;
        stamp.inode = low ^ (high * 0x9E3779B97F4A7C15ull); // 128 bits on ReFS, 64 elsewhere
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(handle, &info))
        return false;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

} // namespace

FileStamp FileStamp::of(const QString &path)
{
    FileStamp stamp;
    const QString native = QDir::toNativeSeparators(path);
    // Looking needs no right to read, and lets every other program go on using the file.
    const Handle file(CreateFileW(reinterpret_cast<LPCWSTR>(native.utf16()), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        stamp.known = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE
                      || error == ERROR_INVALID_NAME; // plainly absent
        return stamp;
    }
    FILE_BASIC_INFO basic = {};
    FILE_STANDARD_INFO standard = {};
    if (!GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic)
        || !GetFileInformationByHandleEx(file.get(), FileStandardInfo, &standard, sizeof standard) || !identify(file.get(), stamp))
        return stamp; // not known
    stamp.known = true;
    stamp.exists = !standard.Directory;
    if (!stamp.exists) {
        stamp.device = 0;
        stamp.inode = 0;
        return stamp;
    }
    stamp.size = standard.EndOfFile.QuadPart;
    stamp.modified = nanoseconds(basic.LastWriteTime);
    // Set by the system on every change of content, name or attributes; no program sets it back.
    stamp.changed = nanoseconds(basic.ChangeTime);
    stamp.writeProtected = (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    stamp.hidden = (basic.FileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    return stamp;
}

// Windows tells no folder's disk apart: a drive letter is the disk.
FileStamp FileStamp::withFolder(const QString &path)
{
    return of(path);
}

FileStamp FileStamp::withContents(const QString &path)
{
    FileStamp stamp = of(path);
    if (!stamp.exists)
        return stamp;
    // Qt's open leaves no error to read: the system is asked first why the bytes cannot be read
    // (another program holding the file without sharing the reading, above all).
    const Handle reading(CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (reading.get() == INVALID_HANDLE_VALUE) {
        stamp.readError = int(GetLastError());
        return stamp;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        stamp.digest = digestOfFile(file);
    return stamp;
}

} // namespace datafile
