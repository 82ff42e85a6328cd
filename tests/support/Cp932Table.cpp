/*
 * Lists what a CP932 codec encodes and decodes as text lines, and packs those answers into a
 * compressed table and back. charactersOf() probes the codec into a Characters model, from which
 * plainEncoding() and decodedByModel() predict answers. compactCp932Table() writes the model plus
 * the encodings that the prediction misses. expandCp932Table() rebuilds the model and runs the
 * predictors again, so a change to them or to the line order affects both sides.
 */
#include "Cp932Table.h"

#include <QHash>
#include <QMap>

using datafile::Cp932Codec;

namespace {

QString hex(int value, int digits)
{
    // digits is a minimum width: hex(0x8A, 4) gives 008A, while a longer number is not cut.
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QString units(const QString &text)
{
    QStringList list;
    for (QChar c : text)
        list << hex(c.unicode(), 4);
    return list.join(u' ');
}

QString byteList(const QByteArray &bytes)
{
    QStringList list;
    for (char c : bytes)
        list << hex(static_cast<unsigned char>(c), 2);
    return list.join(u' ');
}

QString encodeLine(int codePoint, const QByteArray &bytes)
{
    return QStringLiteral("encode %1: %2").arg(hex(codePoint, 4), byteList(bytes));
}

QString decodeLine(int first, int second, const QString &text)
{
    return QStringLiteral("decode %1 %2: %3").arg(hex(first, 2), hex(second, 2), units(text));
}

QByteArray pairBytes(int first, int second)
{
    QByteArray bytes;
    bytes += char(first);
    bytes += char(second);
    return bytes;
}

bool isEscape(char16_t unit)
{
    // Escapes stand for the bytes 0x80 to 0xFF, each at EscapeBase plus the byte.
    return unit >= Cp932Codec::EscapeBase + 0x80 && unit <= Cp932Codec::EscapeBase + 0xFF;
}

// What the codec reads from byte sequences that are one character.
struct Characters {
    QMap<int, char16_t> single;              // byte -> character
    QMap<int, char16_t> pair;                // lead << 8 | trail -> character
    // The length of the list matters: plainEncoding() trusts a character only when exactly one
    // sequence reads as it.
    QHash<char16_t, QList<QByteArray>> from; // character -> every sequence read as it
};

Characters charactersOf(const Cp932Codec &codec)
{
    Characters characters;
    for (int byte = 0; byte < 256; ++byte) {
        const QString text = codec.decode(QByteArray(1, char(byte)));
        // Bytes that give an escape or no single unit are left out; decodedByModel() turns a
        // missing byte back into its escape.
        if (text.size() == 1 && !isEscape(text[0].unicode())) {
            characters.single.insert(byte, text[0].unicode());
            characters.from[text[0].unicode()] << QByteArray(1, char(byte));
        }
    }
    for (int first = 0x80; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const QString text = codec.decode(pairBytes(first, second));
            if (text.size() == 1 && !isEscape(text[0].unicode())) {
                // Lead 0x82 and trail 0xA0 make the key 0x82A0; expandCp932Table() splits it again
                // with key >> 8 and key & 0xFF.
                characters.pair.insert(first << 8 | second, text[0].unicode());
                characters.from[text[0].unicode()] << pairBytes(first, second);
            }
        }
    }
    return characters;
}

// The encoding the table need not keep: the one sequence read as the character, or '?'.
QByteArray plainEncoding(const Characters &characters, char16_t codePoint)
{
    if (isEscape(codePoint))
        return QByteArray(1, char(codePoint - Cp932Codec::EscapeBase));
    const QList<QByteArray> sequences = characters.from.value(codePoint);
    // With no sequence, or with several, the model cannot choose and predicts '?'. A codec that
    // answers otherwise gets an E line in the table.
    return sequences.size() == 1 ? sequences.first() : QByteArray("?");
}

QString decodedByModel(const Characters &characters, int first, int second)
{
    // The pair is tried first, because its bytes taken singly would give two units instead of one
    // character.
    if (const auto pair = characters.pair.constFind(first << 8 | second); pair != characters.pair.constEnd())
        return QString(QChar(*pair));
    QString text;
    for (int byte : {first, second}) {
        const auto single = characters.single.constFind(byte);
        text += QChar(single != characters.single.constEnd() ? *single : char16_t(Cp932Codec::EscapeBase + byte));
    }
    return text;
}

} // namespace

QStringList cp932Answers(const Cp932Codec &codec)
{
    QStringList lines;
    // The counter is an int because a char16_t would wrap to 0 before reaching 0x10000 and the
    // loop would not end. Surrogates are asked for as lone units.
    for (int codePoint = 0; codePoint < 0x10000; ++codePoint)
        lines << encodeLine(codePoint, codec.encode(QString(QChar(char16_t(codePoint)))));
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second)
            lines << decodeLine(first, second, codec.decode(pairBytes(first, second)));
    }
    return lines;
}

QByteArray compactCp932Table(const Cp932Codec &codec)
{
    const Characters characters = charactersOf(codec);
    QStringList lines;
    // QMap iterates in ascending key order, so equal answers give the same lines in the same
    // order.
    for (auto it = characters.single.cbegin(); it != characters.single.cend(); ++it)
        lines << QStringLiteral("S %1 %2").arg(hex(it.key(), 2), hex(*it, 4));
    for (auto it = characters.pair.cbegin(); it != characters.pair.cend(); ++it)
        lines << QStringLiteral("P %1 %2").arg(hex(it.key(), 4), hex(*it, 4));
    for (int codePoint = 0; codePoint < 0x10000; ++codePoint) {
        const QByteArray bytes = codec.encode(QString(QChar(char16_t(codePoint))));
        // The bytes are written as hex without spaces, so the line keeps its three parts even when
        // the encoding is empty.
        if (bytes != plainEncoding(characters, char16_t(codePoint)))
            lines << QStringLiteral("E %1 %2").arg(hex(codePoint, 4), QString::fromLatin1(bytes.toHex().toUpper()));
    }
    // Joining leaves no newline at the end; a trailing empty line would make expandCp932Table()
    // reject the table.
    return qCompress(lines.join(u'\n').toLatin1(), 9);
}

QStringList expandCp932Table(const QByteArray &table)
{
    Characters characters;
    QHash<char16_t, QByteArray> encodings;
    // Data that cannot be uncompressed comes back empty, which splits into one empty line and
    // fails the three-part check below.
    const QList<QByteArray> lines = qUncompress(table).split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        bool keyOk = false;
        bool valueOk = true;
        if (parts.size() != 3)
            return {};
        const int key = parts[1].toInt(&keyOk, 16);
        if (parts[0] == "E") {
            encodings.insert(char16_t(key), QByteArray::fromHex(parts[2]));
        } else {
            const char16_t character = char16_t(parts[2].toInt(&valueOk, 16));
            const bool single = parts[0] == "S";
            if (!single && parts[0] != "P")
                return {};
            (single ? characters.single : characters.pair).insert(key, character);
            characters.from[character] << (single ? QByteArray(1, char(key)) : pairBytes(key >> 8, key & 0xFF));
        }
        // Checked after the insert, which does no harm: the half-filled model is dropped on
        // return.
        if (!keyOk || !valueOk)
            return {};
    }

    QStringList answers;
    for (int codePoint = 0; codePoint < 0x10000; ++codePoint) {
        // Looked up by iterator, so that a kept encoding of no bytes is not mistaken for a missing
        // one.
        const auto kept = encodings.constFind(char16_t(codePoint));
        answers << encodeLine(codePoint, kept != encodings.constEnd() ? *kept : plainEncoding(characters, char16_t(codePoint)));
    }
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second)
            answers << decodeLine(first, second, decodedByModel(characters, first, second));
    }
    return answers;
}
