/*
 * Drops an & that has a character behind it and takes that character as it is, even another &; an
 * & at the very end stays.
 */
#include "desktop/accessibility/Caption.h"

namespace desktop {

QString withoutAccessKeyMark(const QString &caption)
{
    QString plain;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        plain += caption.at(i);
    }
    return plain;
}

} // namespace desktop
