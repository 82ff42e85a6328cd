#include "datafile/disk/SystemReason.h"

#include "datafile/DataFileWords.h"
#include "datafile/disk/Platform.h"
#include "datafile/disk/SystemErrors.h"

namespace datafile {

namespace {

// The system's texts are whole sentences; ours put them in brackets before a full stop.
QString withoutFinalStop(QString text)
{
    text = text.trimmed();
    while (text.endsWith(u'。') || text.endsWith(u'.'))
        text.chop(1);
    return text.trimmed();
}

} // namespace

QString noPermissionReason()
{
    return reasonOf(SaveCause::NoPermission);
}

QString systemReason(int error, const QString &systemText)
{
    const QString own = reasonOf(causeOfError(error));
    if (!own.isEmpty())
        return own;
    if (!systemText.trimmed().isEmpty())
        return withoutFinalStop(systemText);
    if (error == 0)
        return QStringLiteral("原因がわかりません");
    return withoutFinalStop(systemTextOf(error));
}

} // namespace datafile
