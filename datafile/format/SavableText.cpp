/*
 * Finds the characters that do not survive being written in Shift_JIS and read back. The texts are
 * walked character by character, and each distinct one beyond ASCII, or a quote, is encoded and
 * decoded once. Those that come back different are gathered, and a hash kept over the whole walk
 * leads repeats to their entry, so that they only add lines.
 */
#include "datafile/format/SavableText.h"

#include "datafile/format/Cp932Codec.h"
#include "datafile/format/RecordLine.h"

#include <QHash>

#include <algorithm>

namespace datafile {

namespace {

// Calls take(character, line) for each character of texts beyond ASCII, and for '"'.
template <typename Take>
void forEachCharacterToCheck(const QStringList &texts, const QList<qint64> &lines, Take take)
{
    for (qsizetype t = 0; t < texts.size(); ++t) {
        const QString &text = texts.at(t);
        const qint64 line = t < lines.size() ? lines.at(t) : 0;
        for (qsizetype i = 0; i < text.size();) {
            // A surrogate pair is one character of two units; a lone surrogate is checked by
            // itself.
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            const QStringView character = QStringView(text).mid(i, pair ? 2 : 1);
            i += character.size();
            if (character.at(0).unicode() >= 0x80 || character.at(0) == u'"')
                take(character, line);
        }
    }
}

bool isAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// What the file gives back for one character.
CharacterNotKept written(QStringView character, const Cp932Codec &codec)
{
    CharacterNotKept found;
    found.typed = character.toString();
    const QByteArray bytes = codec.encode(character);
    // A '?' in the text never gets here, being ASCII, so this result marks a character that could
    // not be encoded.
    found.unsavable = bytes == "?";
    // The format holds no '"' in a text: it is written as another character.
    found.readBack = found.unsavable ? QStringLiteral("?") : character == u'"' ? QString(QChar(QuoteWrittenAs)) : codec.decode(bytes);
    found.oneCharacterOfJis = !found.unsavable && character != u'"' && !isAscii(found.readBack);
    return found;
}

} // namespace

QList<CharacterNotKept> charactersNotKept(const QStringList &texts, const QList<qint64> &lines)
{
    QList<CharacterNotKept> found;
    const Cp932Codec codec;
    if (!codec.isValid())
        return found;
    QHash<QString, qsizetype> seen; // each character looked at: its place in found, or -1 when kept
    forEachCharacterToCheck(texts, lines, [&](QStringView character, qint64 line) {
        const QString key = character.toString();
        auto place = seen.constFind(key);
        if (place == seen.constEnd()) {
            CharacterNotKept one = written(character, codec);
            const bool keeps = one.readBack == key;
            if (!keeps)
                found.append(std::move(one));
            // The entry just appended is the last: the first character not kept gets 0, the second
            // 1.
            place = seen.insert(key, keeps ? -1 : found.size() - 1);
        }
        if (*place >= 0 && line > 0 && !found[*place].lines.contains(line))
            found[*place].lines.append(line);
    });
    return found;
}

} // namespace datafile
