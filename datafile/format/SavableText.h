#pragma once

#include "datafile/DataFileWords.h"

#include <QList>
#include <QStringList>

namespace datafile {

// The characters of texts that a save does not keep, found by writing each one and reading it
// back: each once, in the order they first appear. lines, when given, holds the line of each
// text, and each character found lists the lines of the texts it is in. Empty when no
// converter to Shift_JIS is at hand: the save itself says that it cannot write.
QList<CharacterNotKept> charactersNotKept(const QStringList &texts, const QList<qint64> &lines = {});

} // namespace datafile
