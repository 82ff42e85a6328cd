#include "datafile/format/Cp932Codec.h"

#include <QList>

#include <algorithm>

namespace datafile {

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

QString Cp932Codec::unavailableReason()
{
    return QStringLiteral("文字コード Shift_JIS (CP932) の変換がこのシステムにありません。");
}

QString Cp932Codec::decode(QByteArrayView bytes) const
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (!isValid())
        return QString();
    return decodeNonAscii(bytes);
}

QByteArray Cp932Codec::encode(QStringView text) const
{
    if (isAscii(text))
        return text.toLatin1();
    QByteArray bytes;
    if (!isValid())
        return bytes;
    bytes.reserve(text.size() * 2);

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
        encodeRun(text.sliced(pos, runEnd - pos), bytes);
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

} // namespace datafile
