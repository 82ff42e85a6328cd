#include "datafile/disk/Platform.h"

#include "datafile/disk/FileAttributes.h"
#include "datafile/disk/SaveLeftoverNote.h"

#include <QFileInfo>

#include <windows.h>

namespace datafile {

int lastSystemError()
{
    return int(GetLastError());
}

void clearSystemError()
{
    SetLastError(ERROR_SUCCESS);
}

QString systemTextOf(int error)
{
    wchar_t *text = nullptr;
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      DWORD(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString message = size > 0 ? QString::fromWCharArray(text, int(size)) : QStringLiteral("エラー番号 %1").arg(error);
    LocalFree(text);
    return message;
}

// Windows has no pipes or devices under a drive's folders; its own tests of the file are in
// the *_win.cpp files.
PathLook lookAt(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {PathKind::Nothing, 0};
    return {info.isDir() ? PathKind::Folder : PathKind::File, 0};
}

int keepOwnerAndMode(QFileDevice &, const QString &)
{
    return 0; // no owners or modes to give: the new file takes its rights from the folder
}

QDateTime lastBoot()
{
    return QDateTime::currentDateTime().addMSecs(-qint64(GetTickCount64()) - 1000);
}

QString asSystemCompares(const QString &path)
{
    return path.toCaseFolded(); // one file, whatever the case it is spelt in
}

// What only Unix has: the units' own work is in their _unix.cpp; Windows does nothing.

// The save moves no extended attributes here: there are none it would lose.
int copyExtendedAttributes(const QString &, int)
{
    return 0;
}

// A file's group is a Unix notion: there is none to lose.
bool hasGroupOf(const QString &, int)
{
    return true;
}

// Windows keeps no note of a save's temporary file, and so removes none.
bool describeOpenFile(int, Noted &)
{
    return false;
}

bool removeNotedFile(const QString &, const Noted &)
{
    return false;
}

} // namespace datafile
