/*
 * Reads and resets the calling thread's last-error code, and turns a code into the system's
 * message text.
 */
#include "datafile/disk/SystemReason.h"
#include "datafile/disk/SystemReasonCodes.h"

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
    // A size of 0 means no message was found; text is then still null, which LocalFree accepts,
    // and the number is shown instead.
    const QString message = size > 0 ? QString::fromWCharArray(text, int(size)) : QStringLiteral("エラー番号 %1").arg(error);
    LocalFree(text);
    return message;
}

} // namespace datafile
