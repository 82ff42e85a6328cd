#pragma once

#include <QList>
#include <QString>

namespace desktop {

enum class TextUnit { Character, Word, Sentence };

// Where `text` may be split into characters as the user sees them (grapheme clusters: か and
// its sound mark, a flag, a family emoji), words or sentences: UTF-16 positions, ascending,
// never inside a surrogate pair, 0 and the length always among them. Words include the
// spaces and punctuation between them as units of their own.
QList<int> segmentBoundaries(const QString &text, TextUnit unit);

} // namespace desktop
