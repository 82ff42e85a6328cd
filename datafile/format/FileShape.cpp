#include "datafile/format/FileShape.h"

#include <QStringDecoder>

#include <algorithm>

namespace datafile {

namespace {

bool startsWith(QByteArrayView bytes, QByteArrayView head)
{
    return bytes.size() >= head.size() && bytes.first(head.size()) == head;
}

// No marked UTF-16 file is needed to tell: in text that is mostly ASCII, every other byte is 0.
bool looksLikeUtf16(QByteArrayView bytes)
{
    if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF"))
        return true;
    qsizetype zeros[2] = {0, 0};
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            ++zeros[i % 2];
    }
    const qsizetype half = bytes.size() / 2;
    return half > 0 && ((zeros[1] == 0 && zeros[0] * 4 >= half) || (zeros[0] == 0 && zeros[1] * 4 >= half));
}

bool isValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool beyondAscii(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The lines of bytes that hold bytes beyond ASCII, numbered as the scanner numbers them.
QList<qint64> linesBeyondAscii(QByteArrayView bytes)
{
    QList<qint64> lines;
    qint64 line = 1;
    bool marked = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            ++line;
            marked = false;
        } else if (!marked && static_cast<unsigned char>(c) >= 0x80) {
            lines << line;
            marked = true;
        }
    }
    return lines;
}

} // namespace

FileShape fileShape(QByteArrayView bytes, const QList<FieldScanner::LineFields> &lineFields, int fieldsPerLine)
{
    FileShape shape;
    if (looksLikeUtf16(bytes)) {
        shape.encoding = FileShape::Encoding::Utf16;
        shape.byteOrderMark = startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF");
        return shape; // its lines and fields are not what they seem
    }
    constexpr QByteArrayView Utf8Mark("\xEF\xBB\xBF");
    shape.byteOrderMark = startsWith(bytes, Utf8Mark);
    const QByteArrayView text = shape.byteOrderMark ? bytes.sliced(Utf8Mark.size()) : bytes;
    if (beyondAscii(text) && isValidUtf8(text)) {
        shape.encoding = FileShape::Encoding::Utf8;
        shape.linesOfOtherEncoding = linesBeyondAscii(text);
    } else if (shape.byteOrderMark) {
        shape.encoding = FileShape::Encoding::Utf8;
    }
    for (const FieldScanner::LineFields &line : lineFields) {
        if (line.fields != fieldsPerLine)
            shape.linesOfOtherFieldCount << line.line;
    }
    return shape;
}

} // namespace datafile
