#pragma once

#include <QAccessible>
#include <QString>

namespace desktop {

// A screen reader counts characters (code points); Qt's strings count UTF-16 units, two
// for 𠮷 or an emoji. A position inside a pair goes to its start.
int characterCount(const QString &text);
int toCharacters(const QString &text, int utf16Position);
int toUtf16(const QString &text, int characterOffset);

enum class SpanSide { Before, At, After };

// A piece of a text, in characters. Nothing found is an empty span where it would be; an
// offset outside the text gives -1, -1.
struct TextSpan {
    int start = -1;
    int end = -1;
    QString text;
};

// The character, word, sentence or line at `offset` (in characters), or the one before or
// after it. A character is what the user sees as one, where the caret stops: か with its
// sound mark, a flag, a family emoji (some code points each). Words run from one word's
// start to the next, with the spaces after them.
// At the end of the text there is no character, but the last word, sentence and line.
TextSpan textSpan(const QString &text, int offset, QAccessible::TextBoundaryType type, SpanSide side);

// Where the caret steps from `offset` by a character or a word (CharBoundary, WordBoundary),
// in characters: to the start of the next (`forward`) or the previous one textSpan reads,
// or to an end of the text.
int caretStep(const QString &text, int offset, QAccessible::TextBoundaryType type, bool forward);

} // namespace desktop
