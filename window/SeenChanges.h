#pragma once

#include "datafile/DataFileSession.h"

#include <QFont>
#include <QList>

namespace window {

// True where font draws the two texts pixel for pixel the same, as wide as each other.
bool drawnAlike(const QFont &font, const QString &one, const QString &other);

// A character that a save does not keep, as the user would see it in the window's font.
struct SeenChange {
    datafile::CharacterNotKept character;
    // Drawn the same as what it becomes: the notice names the code points too (¥ and \ in a
    // font that draws the backslash as ¥).
    bool drawnAlike = false;
};

// Of the characters a save does not keep, those the user is told of in font: each that the
// file cannot hold or holds as another character, and each pair that Shift_JIS holds as one
// character but font draws otherwise (‖ ∥ upright and slanted, − － of other widths).
QList<SeenChange> seenChanges(const QList<datafile::CharacterNotKept> &characters, const QFont &font);

} // namespace window
