#include "datafile/format/SavableText.h"

#include "datafile/format/Cp932Codec.h"

namespace datafile {

namespace {

// Calls take(character, bytes) for each character of texts beyond ASCII, once each, with
// the bytes the data file would hold for it.
template <typename Take>
void forEachCharacterBeyondAscii(const QStringList &texts, const Cp932Codec &codec, Take take)
{
    QStringList seen;
    for (const QString &text : texts) {
        for (qsizetype i = 0; i < text.size();) {
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            const QStringView character = QStringView(text).mid(i, pair ? 2 : 1);
            i += character.size();
            if (character.at(0).unicode() < 0x80 || seen.contains(character))
                continue;
            seen << character.toString();
            take(character, codec.encode(character));
        }
    }
}

} // namespace

QStringList unsavableCharacters(const QStringList &texts)
{
    QStringList found;
    const Cp932Codec codec;
    if (!codec.isValid())
        return found; // the save itself will say that it cannot write
    forEachCharacterBeyondAscii(texts, codec, [&](QStringView character, const QByteArray &bytes) {
        if (bytes == "?")
            found << character.toString();
    });
    return found;
}

QList<LookAlikeCharacter> lookAlikeCharacters(const QStringList &texts)
{
    QList<LookAlikeCharacter> found;
    const Cp932Codec codec;
    if (!codec.isValid())
        return found;
    forEachCharacterBeyondAscii(texts, codec, [&](QStringView character, const QByteArray &bytes) {
        if (bytes == "?")
            return; // told of as a character the file cannot hold
        const QString readBack = codec.decode(bytes);
        if (readBack != character)
            found.append({character.toString(), readBack});
    });
    return found;
}

} // namespace datafile
