#include "datafile/format/SavableText.h"

#include "datafile/format/Cp932Codec.h"
#include "datafile/format/RecordLine.h"

#include <algorithm>
#include <iterator>

namespace datafile {

namespace {

// The characters that JIS X 0208 holds as one, which Unicode spells twice: each typed one is
// written with the code of the other, and fonts draw the two alike. Coming back as the other
// is no change that anyone could see.
struct SameCharacter {
    char16_t typed;
    char16_t readBack;
};
constexpr SameCharacter SameInJisX0208[] = {
    {u'\u301C', u'\uFF5E'}, // 〜 ～ wave dash
    {u'\u2212', u'\uFF0D'}, // − － minus
    {u'\u2016', u'\u2225'}, // ‖ ∥ double vertical line
    {u'\u00A2', u'\uFFE0'}, // ¢ ￠ cent
    {u'\u00A3', u'\uFFE1'}, // £ ￡ pound
    {u'\u00AC', u'\uFFE2'}, // ¬ ￢ not
    {u'\u2014', u'\u2015'}, // — ― dash
};

bool looksTheSame(QStringView typed, const QString &readBack)
{
    if (typed.size() != 1 || readBack.size() != 1)
        return false;
    return std::any_of(std::begin(SameInJisX0208), std::end(SameInJisX0208), [&](const SameCharacter &same) {
        return same.typed == typed.at(0).unicode() && same.readBack == readBack.at(0).unicode();
    });
}

// Calls take(character, bytes) for each character of texts beyond ASCII, and for '"', once
// each, with the bytes the data file would hold for it.
template <typename Take>
void forEachCharacterToCheck(const QStringList &texts, const Cp932Codec &codec, Take take)
{
    QStringList seen;
    for (const QString &text : texts) {
        for (qsizetype i = 0; i < text.size();) {
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            const QStringView character = QStringView(text).mid(i, pair ? 2 : 1);
            i += character.size();
            if ((character.at(0).unicode() < 0x80 && character.at(0) != u'"') || seen.contains(character))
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
    forEachCharacterToCheck(texts, codec, [&](QStringView character, const QByteArray &bytes) {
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
    forEachCharacterToCheck(texts, codec, [&](QStringView character, const QByteArray &bytes) {
        if (bytes == "?")
            return; // told of as a character the file cannot hold
        // The format holds no '"' in a text: it is written as another character.
        const QString readBack = character == u'"' ? QString(QChar(QuoteWrittenAs)) : codec.decode(bytes);
        if (readBack != character && !looksTheSame(character, readBack))
            found.append({character.toString(), readBack});
    });
    return found;
}

} // namespace datafile
