#pragma once

#include <QStringList>

namespace datafile {

// The characters of texts that the data file cannot hold and that a save writes as '?'
// (𠮷, emoji, €, ü ...): each once, in the order they first appear, a surrogate pair
// as one character. Empty when everything can be saved as it is.
QStringList unsavableCharacters(const QStringList &texts);

} // namespace datafile
