#include "desktop/accessibility/TextSpans.h"

#include "desktop/accessibility/TextSegments.h"

namespace desktop {

int characterCount(const QString &text)
{
    return toCharacters(text, int(text.size()));
}

int toCharacters(const QString &text, int utf16Position)
{
    const int end = qBound(0, utf16Position, int(text.size()));
    int characters = 0;
    for (int i = 0; i < end; ++i)
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++characters;
    // Inside a pair: its start.
    if (end > 0 && end < text.size() && text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate())
        --characters;
    return characters;
}

int toUtf16(const QString &text, int characterOffset)
{
    int i = 0;
    for (int c = 0; c < characterOffset && i < text.size(); ++c)
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return i;
}

namespace {

bool isAllSpace(QStringView piece)
{
    for (QChar c : piece)
        if (!c.isSpace())
            return false;
    return true;
}

// Where the units of `type` begin, in characters, 0 and the length included.
QList<int> unitStarts(const QString &text, QAccessible::TextBoundaryType type)
{
    const int length = characterCount(text);
    QList<int> starts;
    switch (type) {
    case QAccessible::CharBoundary:
        // A character as the user sees it: か with its sound mark, a flag, a family emoji.
        for (int b : segmentBoundaries(text, TextUnit::Character))
            starts << toCharacters(text, b);
        return starts;
    case QAccessible::WordBoundary: {
        const QList<int> bounds = segmentBoundaries(text, TextUnit::Word);
        for (int i = 0; i < bounds.size(); ++i) {
            // Spaces go with the word before them.
            const bool spaceAfterWord = i > 0 && i + 1 < bounds.size()
                                        && isAllSpace(QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]));
            if (!spaceAfterWord)
                starts << toCharacters(text, bounds[i]);
        }
        return starts;
    }
    case QAccessible::SentenceBoundary:
        for (int b : segmentBoundaries(text, TextUnit::Sentence))
            starts << toCharacters(text, b);
        return starts;
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
    case QAccessible::NoBoundary:
        break;
    }
    // A text box holds one line.
    starts << 0;
    if (length > 0)
        starts << length;
    return starts;
}

TextSpan span(const QString &text, int start, int end)
{
    const int from = toUtf16(text, start);
    return {start, end, text.mid(from, toUtf16(text, end) - from)};
}

} // namespace

TextSpan textSpan(const QString &text, int offset, QAccessible::TextBoundaryType type, SpanSide side)
{
    const int length = characterCount(text);
    if (offset < 0 || offset > length)
        return {};
    if (length == 0)
        return {0, 0, QString()};
    const QList<int> starts = unitStarts(text, type);
    const int units = int(starts.size()) - 1; // the last start is the end of the text
    // The unit holding the offset; at the end of the text the last one, but for a
    // character, which has none there.
    int unit = 0;
    while (unit + 1 < units && starts[unit + 1] <= offset)
        ++unit;
    if (offset == length && type == QAccessible::CharBoundary)
        unit = units;
    const int wanted = side == SpanSide::Before ? unit - 1 : side == SpanSide::At ? unit : unit + 1;
    if (wanted < 0)
        return {0, 0, QString()};
    if (wanted >= units)
        return {length, length, QString()};
    return span(text, starts[wanted], starts[wanted + 1]);
}

int caretStep(const QString &text, int offset, QAccessible::TextBoundaryType type, bool forward)
{
    const QList<int> starts = unitStarts(text, type);
    if (forward) {
        for (int start : starts)
            if (start > offset)
                return start;
        return characterCount(text);
    }
    for (auto it = starts.crbegin(); it != starts.crend(); ++it)
        if (*it < offset)
            return *it;
    return 0;
}

} // namespace desktop
