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

QString ownReason(int error)
{
    switch (error) {
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("ディスクが書き込み禁止か、読み取り専用です");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("ディスクの空きがありません");
    case ERROR_ACCESS_DENIED:
        return noPermissionReason();
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("ほかのプログラムがファイルを使っています");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("ファイルまたはフォルダが見つかりません");
    case ERROR_INVALID_DRIVE:
        return QStringLiteral("ドライブが見つかりません");
    case ERROR_NOT_READY:
        return QStringLiteral("ドライブの準備ができていません");
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
        return QStringLiteral("ディスクの読み書き中にエラーが起きました");
    case ERROR_FILE_TOO_LARGE:
        return QStringLiteral("ファイルが大きすぎます");
    default:
        return QString();
    }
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

} // namespace datafile
