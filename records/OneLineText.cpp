/*
 * Makes text single-line by swapping characters one for one.
 */
#include "records/OneLineText.h"

namespace records {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

void replaceLineBreaksAndTabs(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // at() does not detach a shared string, as text[i] does; CR LF gives two spaces.
        if (isLineBreak(text.at(i)) || text.at(i) == u'\t')
            text[i] = u' ';
    }
}

} // namespace records
