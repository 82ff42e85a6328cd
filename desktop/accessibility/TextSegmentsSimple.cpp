// Words and sentences where there is no ICU (Windows): a word is a run of one kind of
// character, which cannot hang on any text but does not split a run of kanji into words.
#include "desktop/accessibility/TextSegments.h"

#include <QStringView>
#include <QTextBoundaryFinder>

namespace desktop {

namespace {

enum class Kind { Space, Kanji, Hiragana, Katakana, Letter, Digit, Other };

// The long vowel mark and the sound marks go with the kana before them.
bool extendsKana(char32_t c)
{
    return c == 0x30FC || c == 0xFF70 || c == 0x309B || c == 0x309C || c == 0xFF9E || c == 0xFF9F;
}

Kind kindOf(char32_t c)
{
    if (QChar::isSpace(c))
        return Kind::Space;
    switch (QChar::script(c)) {
    case QChar::Script_Han:
        return Kind::Kanji;
    case QChar::Script_Hiragana:
        return Kind::Hiragana;
    case QChar::Script_Katakana:
        return Kind::Katakana;
    default:
        break;
    }
    if (QChar::isDigit(c))
        return Kind::Digit;
    if (QChar::isLetter(c) || QChar::isMark(c))
        return Kind::Letter;
    return Kind::Other;
}

// Emoji joined into one picture, or given a colour or a style, stay one unit.
bool joinsPrevious(char32_t c, char32_t previous)
{
    return c == 0x200D || previous == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF);
}

bool endsSentence(char32_t c)
{
    return c == u'。' || c == u'．' || c == u'.' || c == u'！' || c == u'!' || c == u'？' || c == u'?';
}

struct CodePoint {
    char32_t value;
    int end; // UTF-16 position after it
};

CodePoint codePointAt(const QString &text, int i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(i + 1)), i + 2};
    return {c.unicode(), i + 1};
}

QList<int> wordBoundaries(const QString &text)
{
    QList<int> bounds{0};
    Kind previous = Kind::Other;
    char32_t previousValue = 0;
    for (int i = 0; i < text.size();) {
        const CodePoint cp = codePointAt(text, i);
        Kind kind = kindOf(cp.value);
        if (extendsKana(cp.value) && (previous == Kind::Hiragana || previous == Kind::Katakana))
            kind = previous;
        const bool joined = joinsPrevious(cp.value, previousValue);
        if (joined)
            kind = previous;
        // Each symbol, emoji or punctuation mark is a unit of its own.
        if (i > 0 && !joined && (kind != previous || kind == Kind::Other))
            bounds << i;
        previous = kind;
        previousValue = cp.value;
        i = cp.end;
    }
    return bounds;
}

QList<int> sentenceBoundaries(const QString &text)
{
    QList<int> bounds{0};
    bool ended = false; // a terminator was seen, and only terminators and spaces since
    for (int i = 0; i < text.size();) {
        const CodePoint cp = codePointAt(text, i);
        if (ended && !endsSentence(cp.value) && !QChar::isSpace(cp.value)) {
            bounds << i;
            ended = false;
        }
        ended = ended || endsSentence(cp.value);
        i = cp.end;
    }
    return bounds;
}

// Characters as Qt's text box moves its caret over them.
QList<int> characterBoundaries(const QString &text)
{
    QList<int> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype b = finder.toNextBoundary(); b > bounds.last() && b < text.size(); b = finder.toNextBoundary())
        if (!(text.at(b).isLowSurrogate() && text.at(b - 1).isHighSurrogate()))
            bounds << int(b);
    return bounds;
}

} // namespace

QList<int> segmentBoundaries(const QString &text, TextUnit unit)
{
    if (text.isEmpty())
        return {0};
    QList<int> bounds = unit == TextUnit::Character ? characterBoundaries(text)
                        : unit == TextUnit::Word    ? wordBoundaries(text)
                                                    : sentenceBoundaries(text);
    bounds << int(text.size());
    return bounds;
}

} // namespace desktop
