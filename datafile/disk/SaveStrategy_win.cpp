#include "datafile/disk/SaveStrategy.h"

#include "datafile/disk/SystemReason.h"

#include <QFileInfo>

#include <windows.h>

namespace datafile {

WriteRefusal whyNobodyMayWrite(const QString &target)
{
    WriteRefusal refusal;
    // The read-only attribute: QSaveFile would refuse such a file itself, in English.
    if (!QFileInfo(target).isWritable())
        refusal.why = QStringLiteral("ファイルが書き込み禁止になっています（%1）。").arg(noPermissionReason());
    return refusal;
}

bool keepsItselfOnlyInPlace(const QString &)
{
    return false;
}

bool isFolderRefusal(int error)
{
    return error == ERROR_ACCESS_DENIED;
}

bool isRenameRefusal(int)
{
    return false;
}

} // namespace datafile
