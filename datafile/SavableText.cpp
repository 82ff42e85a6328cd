/*
 * Finds the characters that the codec cannot hold by encoding them one at a time and looking for
 * the replacement '?'.
 */
#include "datafile/SavableText.h"

#include "datafile/Cp932Codec.h"

namespace datafile {

QStringList unsavableCharacters(const QStringList &texts)
{
    QStringList found;
    const Cp932Codec codec;
    if (!codec.isValid())
        return found; // the save itself will say that it cannot write
    for (const QString &text : texts) {
        for (qsizetype i = 0; i < text.size();) {
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            const QStringView character = QStringView(text).mid(i, pair ? 2 : 1);
            i += character.size();
            // Skipping ASCII also keeps a real '?' from being reported, since it encodes to the
            // same byte as a character that cannot be saved.
            if (character.at(0).unicode() < 0x80 || found.contains(character))
                continue;
            if (codec.encode(character) == "?")
                found << character.toString();
        }
    }
    return found;
}

} // namespace datafile
