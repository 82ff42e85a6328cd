#pragma once

#include <QList>
#include <QStringList>

namespace datafile {

// A character that a save in Shift_JIS does not keep as it is: the file cannot hold it and
// writes '?' (𠮷, emoji, €, ü ...), or holds it as the code of another, so that read again
// the text holds that other (‾ as ~, ¥ as \, '"' as ”, 〜 as ～).
struct CharacterNotKept {
    QString typed;    // a surrogate pair as one character
    QString readBack; // "?" where the file cannot hold it
    bool unsavable = false;
    // Shift_JIS holds the two as one character that Unicode spells twice (〜 ～, − －, ‖ ∥):
    // whether that change shows is the font's matter. Otherwise readBack is another character
    // to every program that reads the file.
    bool oneCharacterOfJis = false;
    QList<qint64> lines; // where lines were given: those (from 1) it stands on
    bool operator==(const CharacterNotKept &other) const
    {
        return typed == other.typed && readBack == other.readBack && unsavable == other.unsavable
               && oneCharacterOfJis == other.oneCharacterOfJis && lines == other.lines;
    }
};

// The characters of texts that a save does not keep, found by writing each one and reading it
// back: each once, in the order they first appear. lines, when given, holds the line of each
// text, and each character found lists the lines of the texts it is in. Empty when no
// converter to Shift_JIS is at hand: the save itself says that it cannot write.
QList<CharacterNotKept> charactersNotKept(const QStringList &texts, const QList<qint64> &lines = {});

} // namespace datafile
