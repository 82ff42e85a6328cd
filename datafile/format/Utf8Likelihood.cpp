#include "datafile/format/Utf8Likelihood.h"

#include "datafile/format/Cp932Codec.h"

#include <QChar>
#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace datafile {

namespace {

struct Block {
    char32_t first, last;
};

// The blocks of the characters that Japanese texts hold, JIS X 0208's and a little beyond.
constexpr Block JapaneseBlocks[] = {
    {0x00A0, 0x024F}, // Latin-1 and Latin extended: é, ü in a name
    {0x0370, 0x03FF}, // Greek
    {0x0400, 0x04FF}, // Cyrillic
    {0x2000, 0x2BFF}, // punctuation, letterlike forms, arrows, mathematics, box drawing, shapes, ①
    {0x3000, 0x30FF}, // CJK punctuation, hiragana, katakana
    {0x31F0, 0x33FF}, // small katakana, enclosed CJK, ㍻
    {0x3400, 0x4DBF}, // CJK extension A
    {0x4E00, 0x9FFF}, // CJK ideographs
    {0xF900, 0xFAFF}, // CJK compatibility ideographs
    {0xFF00, 0xFFEF}, // full-width and half-width forms
};

bool inJapaneseBlocks(char32_t code)
{
    for (const Block &block : JapaneseBlocks) {
        if (code >= block.first && code <= block.last)
            return true;
    }
    return false;
}

// Characters that no text holds: unassigned, private use, C1 controls, noncharacters.
bool noTextHolds(char32_t code)
{
    const QChar::Category category = QChar::category(code);
    return category == QChar::Other_NotAssigned || category == QChar::Other_PrivateUse || (code >= 0x80 && code < 0xA0)
           || QChar::isNonCharacter(code);
}

void readAsUtf8(QByteArrayView bytes, Utf8Odds &odds)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    odds.utf8Valid = !decoder.hasError();
    for (const char32_t code : text.toUcs4()) {
        if (code < 0x80)
            continue;
        if (noTextHolds(code))
            odds.utf8Valid = false;
        odds.threeBytes = odds.threeBytes || code >= 0x800;
        odds.rareInUtf8 += inJapaneseBlocks(code) ? 0 : 1;
    }
}

bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isTrailByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

void readAsShiftJis(QByteArrayView bytes, Utf8Odds &odds)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF))
            continue; // ASCII, half-width kana
        if (!isLeadByte(byte) || i + 1 == bytes.size() || !isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            odds.shiftJisPossible = false;
            return;
        }
        odds.rareInShiftJis += byte >= 0xE0 && byte <= 0xF9 ? 1 : 0;
        ++i;
    }
}

} // namespace

void Utf8Odds::add(const Utf8Odds &more)
{
    utf8Valid = utf8Valid && more.utf8Valid;
    threeBytes = threeBytes || more.threeBytes;
    shiftJisPossible = shiftJisPossible && more.shiftJisPossible;
    rareInUtf8 += more.rareInUtf8;
    rareInShiftJis += more.rareInShiftJis;
}

bool Utf8Odds::likelierUtf8() const
{
    return utf8Valid && threeBytes && (!shiftJisPossible || rareInUtf8 < rareInShiftJis);
}

bool isEucJp(QByteArrayView bytes)
{
    const auto isEucByte = [](unsigned char byte) { return byte >= 0xA1 && byte <= 0xFE; };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80)
            continue;
        const qsizetype length = byte == 0x8F ? 3 : 2; // JIS X 0212 after 8F, half-width kana after 8E
        if (i + length > bytes.size() || (byte != 0x8E && byte != 0x8F && !isEucByte(byte)))
            return false;
        for (qsizetype k = 1; k < length; ++k) {
            if (!isEucByte(static_cast<unsigned char>(bytes[i + k])))
                return false;
        }
        i += length - 1;
    }
    return true;
}

bool eucJpAndNoShiftJis(QByteArrayView bytes)
{
    if (!isEucJp(bytes))
        return false;
    const QString shiftJis = Cp932Codec().decode(bytes);
    return std::any_of(shiftJis.begin(), shiftJis.end(), [](QChar c) { return Cp932Codec::isEscape(c.unicode()); });
}

Utf8Odds utf8Odds(QByteArrayView bytes)
{
    Utf8Odds odds;
    readAsUtf8(bytes, odds);
    readAsShiftJis(bytes, odds);
    return odds;
}

} // namespace datafile
