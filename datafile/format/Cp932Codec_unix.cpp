#include "datafile/format/Cp932Codec.h"

#include <QList>

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace datafile {

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t converter(void *handle)
{
    return static_cast<iconv_t>(handle);
}

bool isEscape(char16_t unit)
{
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

} // namespace

Cp932Codec::Cp932Codec()
    : m_decoder(iconv_open("UTF-16LE", "CP932"))
    , m_encoder(iconv_open("CP932", "UTF-16LE"))
{
}

Cp932Codec::~Cp932Codec()
{
    if (converter(m_decoder) != NoConverter)
        iconv_close(converter(m_decoder));
    if (converter(m_encoder) != NoConverter)
        iconv_close(converter(m_encoder));
}

bool Cp932Codec::isValid() const
{
    return converter(m_decoder) != NoConverter && converter(m_encoder) != NoConverter;
}

QString Cp932Codec::unavailableReason()
{
    return QStringLiteral("文字コード Shift_JIS (CP932) の変換がこのシステムにありません。");
}

namespace {

// Most fields are plain ASCII (every number is), and ASCII is the same in CP932.
bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QString Cp932Codec::decode(QByteArrayView bytes) const
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QString text;
    if (!isValid())
        return text;
    iconv(converter(m_decoder), nullptr, nullptr, nullptr, nullptr);

    // Every CP932 character is at most two bytes and gives one UTF-16 unit.
    text.resize(bytes.size());
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = std::size_t(bytes.size());
    char *outStart = reinterpret_cast<char *>(text.data());
    char *out = outStart;
    std::size_t outLeft = std::size_t(text.size()) * 2;

    while (inLeft > 0) {
        if (iconv(converter(m_decoder), &in, &inLeft, &out, &outLeft) != std::size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break; // E2BIG cannot happen: the output has room for one unit per byte
        // An invalid or cut-off sequence: keep its first byte as an escape and go on after it.
        const char16_t escape = char16_t(EscapeBase + static_cast<unsigned char>(*in));
        *out++ = char(escape & 0xFF);
        *out++ = char(escape >> 8);
        outLeft -= 2;
        ++in;
        --inLeft;
        iconv(converter(m_decoder), nullptr, nullptr, nullptr, nullptr);
    }
    text.resize((out - outStart) / 2);
    return text;
}

QByteArray Cp932Codec::encode(QStringView text) const
{
    if (isAscii(text))
        return text.toLatin1();
    QByteArray bytes;
    if (!isValid())
        return bytes;
    bytes.reserve(text.size() * 2);

    char buffer[256];
    QList<qsizetype> escapedBytes;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (isEscape(text[pos].unicode())) {
            escapedBytes << bytes.size();
            bytes += char(text[pos].unicode() - EscapeBase);
            ++pos;
            continue;
        }
        qsizetype runEnd = pos;
        while (runEnd < text.size() && !isEscape(text[runEnd].unicode()))
            ++runEnd;

        iconv(converter(m_encoder), nullptr, nullptr, nullptr, nullptr);
        char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.data() + pos));
        std::size_t inLeft = std::size_t(runEnd - pos) * 2;
        while (inLeft > 0) {
            char *out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(converter(m_encoder), &in, &inLeft, &out, &outLeft);
            bytes.append(buffer, out - buffer);
            if (result != std::size_t(-1) || errno == E2BIG)
                continue;
            // A character CP932 cannot hold (or a broken surrogate): write '?' in its place.
            bytes += '?';
            const char16_t unit = char16_t(static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8));
            const bool pair = QChar::isHighSurrogate(unit) && inLeft >= 4
                              && QChar::isLowSurrogate(
                                  char16_t(static_cast<unsigned char>(in[2]) | (static_cast<unsigned char>(in[3]) << 8)));
            const std::size_t skip = pair ? 4 : 2;
            in += skip;
            inLeft -= skip;
            iconv(converter(m_encoder), nullptr, nullptr, nullptr, nullptr);
        }
        pos = runEnd;
    }

    // A stray lead byte kept from a file pairs up with whatever follows it. In the file it
    // was read from, that was no character; if what follows is now written differently (a
    // '"' made '”', a character written in its usual code), the two could read back as a
    // new character, so such a byte is written as '?'.
    for (qsizetype at : escapedBytes) {
        if (at + 1 < bytes.size() && isCharacter(bytes[at], bytes[at + 1]))
            bytes[at] = '?';
    }
    return bytes;
}

bool Cp932Codec::isCharacter(char first, char second) const
{
    char pair[2] = {first, second};
    char *in = pair;
    std::size_t inLeft = 2;
    char16_t unit[2];
    char *out = reinterpret_cast<char *>(unit);
    std::size_t outLeft = sizeof unit;
    iconv(converter(m_decoder), nullptr, nullptr, nullptr, nullptr);
    return iconv(converter(m_decoder), &in, &inLeft, &out, &outLeft) != std::size_t(-1) && outLeft == 2;
}

} // namespace datafile
