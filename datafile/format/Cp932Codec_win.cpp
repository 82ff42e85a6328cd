#include "datafile/format/Cp932Codec.h"

#include <windows.h>

// Windows' own code page 932, made to give exactly what the C library's CP932 gives on
// Linux, so that a file is read and written alike on both.

namespace datafile {

namespace {

constexpr UINT CodePage = 932;

bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Windows reads 0x80, 0xA0 and 0xFD-0xFF as characters of its own; CP932 has none there.
bool isSingleByteCharacter(unsigned char byte)
{
    return byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF);
}

char16_t singleByteCharacter(unsigned char byte)
{
    return byte < 0x80 ? char16_t(byte) : char16_t(0xFF61 + (byte - 0xA1)); // half-width katakana
}

// The character of a lead byte and its trail byte; 0 when the pair is none.
char16_t pairCharacter(unsigned char lead, unsigned char trail)
{
    const char pair[2] = {char(lead), char(trail)};
    wchar_t unit[2] = {};
    const int units = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, pair, 2, unit, 2);
    if (units != 1 || unit[0] == 0 || Cp932Codec::isEscape(char16_t(unit[0])))
        return 0;
    return char16_t(unit[0]);
}

// Characters that CP932 writes but reads back as another: Linux input methods type the
// left column where Windows has the right one.
struct OneWay {
    char16_t character;
    unsigned char bytes[2];
    int size;
};
constexpr OneWay OneWays[] = {
    {0x00A2, {0x81, 0x91}, 2}, // ¢ as ￠
    {0x00A3, {0x81, 0x92}, 2}, // £ as ￡
    {0x00A5, {0x5C, 0}, 1},    // ¥ as a backslash
    {0x00AC, {0x81, 0xCA}, 2}, // ¬ as ￢
    {0x2014, {0x81, 0x5C}, 2}, // — as ―
    {0x2016, {0x81, 0x61}, 2}, // ‖ as ∥
    {0x203E, {0x7E, 0}, 1},    // ‾ as a tilde
    {0x2212, {0x81, 0x7C}, 2}, // − as －
    {0x301C, {0x81, 0x60}, 2}, // 〜 as ～
};

// Appends the bytes of one character that is neither a surrogate nor an escape; false
// when CP932 cannot hold it.
bool appendCharacter(QByteArray &bytes, char16_t character)
{
    if (character < 0x80) {
        bytes += char(character);
        return true;
    }
    for (const OneWay &oneWay : OneWays) {
        if (oneWay.character == character) {
            bytes.append(reinterpret_cast<const char *>(oneWay.bytes), oneWay.size);
            return true;
        }
    }
    const wchar_t unit = wchar_t(character);
    char out[4];
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, &unit, 1, out, sizeof out, nullptr, &usedDefault);
    if (usedDefault || size < 1 || size > 2)
        return false;
    // Only what reads back as the same character: Windows also writes the bytes that it
    // alone reads as characters, and would pick a look-alike.
    const unsigned char first = static_cast<unsigned char>(out[0]);
    const bool readsBack = size == 1 ? isSingleByteCharacter(first) && singleByteCharacter(first) == character
                                     : isLeadByte(first) && pairCharacter(first, static_cast<unsigned char>(out[1])) == character;
    if (!readsBack)
        return false;
    bytes.append(out, size);
    return true;
}

} // namespace

struct Cp932Codec::Converter {};

Cp932Codec::Cp932Codec() = default;

Cp932Codec::~Cp932Codec() = default;

bool Cp932Codec::isValid() const
{
    return IsValidCodePage(CodePage) != 0;
}

QString Cp932Codec::decodeNonAscii(QByteArrayView bytes) const
{
    QString text;
    text.reserve(bytes.size());
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size; ++at) {
        const unsigned char byte = static_cast<unsigned char>(bytes[at]);
        if (isSingleByteCharacter(byte)) {
            text += QChar(singleByteCharacter(byte));
            continue;
        }
        if (isLeadByte(byte) && at + 1 < size) {
            if (const char16_t character = pairCharacter(byte, static_cast<unsigned char>(bytes[at + 1]))) {
                text += QChar(character);
                ++at;
                continue;
            }
        }
        // No character starts here: keep the byte as an escape and go on after it.
        text += QChar(char16_t(EscapeBase + byte));
    }
    return text;
}

void Cp932Codec::encodeRun(QStringView run, QByteArray &bytes) const
{
    for (qsizetype pos = 0; pos < run.size(); ++pos) {
        const char16_t unit = run[pos].unicode();
        if (QChar::isSurrogate(unit)) {
            // CP932 has nothing beyond the basic plane: a pair, or a broken half, is one '?'.
            if (QChar::isHighSurrogate(unit) && pos + 1 < run.size() && run[pos + 1].isLowSurrogate())
                ++pos;
            bytes += '?';
            continue;
        }
        if (!appendCharacter(bytes, unit))
            bytes += '?';
    }
}

bool Cp932Codec::isCharacter(char first, char second) const
{
    const unsigned char lead = static_cast<unsigned char>(first);
    return isLeadByte(lead) && pairCharacter(lead, static_cast<unsigned char>(second)) != 0;
}

} // namespace datafile
