// Build tool: writes square PNG files as one Windows icon file, for the program's resource.
//   make_ico OUTPUT.ico IMAGE.png...
// Each image up to 64 px is kept as a 32-bit bitmap with its transparency mask, which every
// Windows reads; the 256 px one as PNG, as Windows keeps it (a bitmap would be 256 KB).
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <cstdio>

namespace {

void put16(QByteArray &out, quint16 value)
{
    const quint16 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), 2);
}

void put32(QByteArray &out, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), 4);
}

// A bitmap as the icon resource keeps it: the header says twice the height (the colour rows,
// then the mask's), rows run bottom up, and the mask marks the fully transparent pixels.
QByteArray iconBitmap(const QImage &image)
{
    const int size = image.width();
    const int maskRowBytes = (size + 31) / 32 * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(size));
    put32(out, quint32(2 * size));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, quint32(size * size * 4 + maskRowBytes * size));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < size; ++x)
            put32(out, row[x]); // ARGB in a 32-bit word is B, G, R, A in little-endian bytes
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray maskRow(maskRowBytes, '\0');
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            if (qAlpha(row[x]) == 0)
                maskRow[x / 8] = char(maskRow[x / 8] | (0x80 >> (x % 8)));
        }
        out += maskRow;
    }
    return out;
}

// 256 px is written as 0 in the directory's width and height bytes.
QByteArray iconImage(const QImage &image)
{
    if (image.width() < 256)
        return iconBitmap(image);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_ico OUTPUT.ico IMAGE.png...\n");
        return 2;
    }
    QList<QImage> images;
    for (int i = 2; i < argc; ++i) {
        const QImage image = QImage(QString::fromLocal8Bit(argv[i])).convertToFormat(QImage::Format_ARGB32);
        if (image.isNull() || image.width() != image.height() || image.width() > 256) {
            std::fprintf(stderr, "make_ico: %s is not a square image of at most 256 pixels\n", argv[i]);
            return 1;
        }
        images << image;
    }
    QByteArray header;
    QByteArray bitmaps;
    put16(header, 0);
    put16(header, 1); // an icon, not a cursor
    put16(header, quint16(images.size()));
    const int firstOffset = 6 + 16 * int(images.size());
    for (const QImage &image : images) {
        const QByteArray bitmap = iconImage(image);
        header += char(image.width() & 0xff);
        header += char(image.height() & 0xff);
        header += '\0'; // no palette
        header += '\0';
        put16(header, 1);
        put16(header, 32);
        put32(header, quint32(bitmap.size()));
        put32(header, quint32(firstOffset + bitmaps.size()));
        bitmaps += bitmap;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(header + bitmaps) < 0 || !file.flush()) {
        std::fprintf(stderr, "make_ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
