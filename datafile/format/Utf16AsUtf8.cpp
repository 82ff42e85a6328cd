/*
 * Decodes UTF-16 held in memory piece by piece and hands it out as UTF-8; the one decoder carries
 * a surrogate pair split between pieces over to the next.
 */
#include "datafile/format/Utf16AsUtf8.h"

#include <cstring>

namespace datafile {

namespace {
constexpr qsizetype PieceSize = 32 * 1024;
}

Utf16AsUtf8::Utf16AsUtf8(const QByteArray &utf16, bool littleEndian)
    : m_utf16(utf16)
    , m_decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE)
{
    open(QIODevice::ReadOnly);
}

qint64 Utf16AsUtf8::readData(char *data, qint64 maxSize)
{
    // A loop, since a piece can decode to no text, such as a byte-order mark alone, and returning
    // 0 means the end.
    while (m_readyFrom == m_ready.size()) {
        if (m_taken == m_utf16.size())
            return 0;
        const qsizetype size = std::min(PieceSize, m_utf16.size() - m_taken);
        m_ready = QString(m_decoder.decode(QByteArrayView(m_utf16).sliced(m_taken, size))).toUtf8();
        m_taken += size;
        m_readyFrom = 0;
    }
    const qint64 size = std::min<qint64>(maxSize, m_ready.size() - m_readyFrom);
    std::memcpy(data, m_ready.constData() + m_readyFrom, std::size_t(size));
    m_readyFrom += size;
    return size;
}

} // namespace datafile
