/*
 * Finds a wanted font name among the installed ones by comparing folded forms, and returns the
 * installed spelling.
 */
#include "desktop/font/FaceNames.h"

namespace desktop {

namespace {

QString comparable(const QString &name)
{
    // Form KC also turns the ideographic space into U+0020, so the removal below catches both.
    QString folded = name.normalized(QString::NormalizationForm_KC).toCaseFolded();
    folded.remove(u' ');
    return folded;
}

} // namespace

QString installedFamily(const QStringList &names, const QStringList &installed)
{
    for (const QString &name : names) {
        const QString wanted = comparable(name);
        for (const QString &family : installed) {
            if (comparable(family) == wanted)
                return family;
        }
    }
    return QString();
}

} // namespace desktop
