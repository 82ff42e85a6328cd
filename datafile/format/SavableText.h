#pragma once

#include <QStringList>

namespace datafile {

// The characters of texts that the data file cannot hold and that a save writes as '?'
// (𠮷, emoji, €, ü ...): each once, in the order they first appear, a surrogate pair
// as one character. Empty when everything can be saved as it is.
QStringList unsavableCharacters(const QStringList &texts);

// A character that the data file holds as the code of another one that looks different
// (‾ as ~, ¥ as \, '"' as ”): saved and read again, the text comes back with that other
// character. The pairs that are one character of JIS X 0208 (〜 and ～, − and －, ¢ and ￠
// ...) come back looking the same, and are none of these.
struct LookAlikeCharacter {
    QString typed;
    QString readBack;
    bool operator==(const LookAlikeCharacter &other) const { return typed == other.typed && readBack == other.readBack; }
};

// The characters of texts that come back as others, found by writing each one and reading
// it back: each once, in the order they first appear.
QList<LookAlikeCharacter> lookAlikeCharacters(const QStringList &texts);

} // namespace datafile
