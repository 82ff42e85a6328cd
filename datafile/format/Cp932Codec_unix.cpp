/*
 * Converts between CP932 and UTF-16 with one iconv descriptor for each direction, opened and
 * closed with the codec. iconv stops at the first sequence it cannot convert, so decoding and
 * encoding both loop: they put a substitute in the output, step over the offending input, reset
 * the descriptor and go on. Descriptors carry state between calls, so each use begins with a
 * reset, and two threads must not use one codec at once, even through its const methods.
 */
#include "datafile/format/Cp932Codec.h"

#include <iconv.h>

#include <cerrno>

namespace datafile {

namespace {
const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);
} // namespace

struct Cp932Codec::Converter {
    iconv_t decoder = iconv_open("UTF-16LE", "CP932");
    iconv_t encoder = iconv_open("CP932", "UTF-16LE");

    Converter() = default;
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    // Either descriptor can fail to open on its own, so each is checked before it is closed.
    ~Converter()
    {
        if (decoder != NoConverter)
            iconv_close(decoder);
        if (encoder != NoConverter)
            iconv_close(encoder);
    }
};

Cp932Codec::Cp932Codec()
    : m_converter(std::make_unique<Converter>())
{
}

Cp932Codec::~Cp932Codec() = default;

bool Cp932Codec::isValid() const
{
    return m_converter->decoder != NoConverter && m_converter->encoder != NoConverter;
}

QString Cp932Codec::decodeNonAscii(QByteArrayView bytes) const
{
    const iconv_t decoder = m_converter->decoder;
    QString text;
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);

    // Every CP932 character is at most two bytes and gives one UTF-16 unit.
    text.resize(bytes.size());
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = std::size_t(bytes.size());
    char *outStart = reinterpret_cast<char *>(text.data());
    char *out = outStart;
    std::size_t outLeft = std::size_t(text.size()) * 2;

    // For the bytes 41 82, iconv writes U+0041 and stops at the cut-off 82 with EINVAL; that byte
    // becomes U+DC82, stored low byte first to match UTF-16LE, and the input is used up.
    while (inLeft > 0) {
        if (iconv(decoder, &in, &inLeft, &out, &outLeft) != std::size_t(-1))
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
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    }
    text.resize((out - outStart) / 2);
    return text;
}

void Cp932Codec::encodeRun(QStringView run, QByteArray &bytes) const
{
    const iconv_t encoder = m_converter->encoder;
    char buffer[256];
    iconv(encoder, nullptr, nullptr, nullptr, nullptr);
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(run.data()));
    std::size_t inLeft = std::size_t(run.size()) * 2;
    while (inLeft > 0) {
        char *out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(encoder, &in, &inLeft, &out, &outLeft);
        bytes.append(buffer, out - buffer);
        // A full buffer is no failure: iconv has moved in past what it converted, and the next
        // round goes on from there.
        if (result != std::size_t(-1) || errno == E2BIG)
            continue;
        // A character CP932 cannot hold (or a broken surrogate): write '?' in its place.
        bytes += '?';
        const char16_t unit = char16_t(static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8));
        const bool pair = QChar::isHighSurrogate(unit) && inLeft >= 4
                          && QChar::isLowSurrogate(char16_t(static_cast<unsigned char>(in[2]) | (static_cast<unsigned char>(in[3]) << 8)));
        // A whole surrogate pair is skipped as 4 bytes, so it gives one '?' and not two.
        const std::size_t skip = pair ? 4 : 2;
        in += skip;
        inLeft -= skip;
        iconv(encoder, nullptr, nullptr, nullptr, nullptr);
    }
}

bool Cp932Codec::isCharacter(char first, char second) const
{
    char pair[2] = {first, second};
    char *in = pair;
    std::size_t inLeft = 2;
    char16_t unit[2];
    char *out = reinterpret_cast<char *>(unit);
    std::size_t outLeft = sizeof unit;
    iconv(m_converter->decoder, nullptr, nullptr, nullptr, nullptr);
    // outLeft starts at 4, so 2 left means exactly one unit came out; two single-byte characters
    // would fill both and leave 0.
    return iconv(m_converter->decoder, &in, &inLeft, &out, &outLeft) != std::size_t(-1) && outLeft == 2;
}

} // namespace datafile
