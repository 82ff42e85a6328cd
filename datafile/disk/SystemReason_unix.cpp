#include "datafile/disk/SystemReason.h"
#include "datafile/disk/SystemReasonCodes.h"

#include <cerrno>
#include <cstring>

namespace datafile {

int lastSystemError()
{
    return errno;
}

void clearSystemError()
{
    errno = 0;
}

QString ownReason(int error)
{
    switch (error) {
    case EROFS:
        return QStringLiteral("ディスクが書き込み禁止か、読み取り専用です");
    case ENOSPC:
        return QStringLiteral("ディスクの空きがありません");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("ディスクの使用できる容量の上限に達しました");
#endif
    case EACCES:
    case EPERM:
        return noPermissionReason();
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダが見つかりません");
    case EIO:
        return QStringLiteral("ディスクの読み書き中にエラーが起きました");
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return QStringLiteral("ドライブの準備ができていません");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    default:
        return QString();
    }
}

QString systemTextOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace datafile
