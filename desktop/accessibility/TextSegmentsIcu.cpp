// Characters, words and sentences by ICU's break iterators: Japanese words by ICU's
// dictionary.
#include "desktop/accessibility/TextSegments.h"

#include <unicode/ubrk.h>

namespace desktop {

QList<int> segmentBoundaries(const QString &text, TextUnit unit)
{
    QList<int> bounds{0};
    if (text.isEmpty())
        return bounds;
    UErrorCode status = U_ZERO_ERROR;
    const UBreakIteratorType type = unit == TextUnit::Character ? UBRK_CHARACTER : unit == TextUnit::Word ? UBRK_WORD : UBRK_SENTENCE;
    UBreakIterator *it = ubrk_open(type, "ja", reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
    if (U_SUCCESS(status)) {
        for (int32_t b = ubrk_next(it); b != UBRK_DONE; b = ubrk_next(it))
            if (b > bounds.last() && b < text.size() && !(text.at(b).isLowSurrogate() && text.at(b - 1).isHighSurrogate()))
                bounds << int(b);
    }
    // Without its data ICU cannot split: the text is then one unit.
    ubrk_close(it);
    bounds << int(text.size());
    return bounds;
}

} // namespace desktop
