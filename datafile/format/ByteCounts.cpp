#include "datafile/format/ByteCounts.h"

#include <QtEndian>

#include <cstring>

namespace datafile {

namespace {

constexpr quint64 Ones = 0x0101010101010101ULL;
constexpr quint64 HighBits = 0x8080808080808080ULL;
constexpr quint64 LowBits = 0x7F7F7F7F7F7F7F7FULL;

// The high bit of each byte of word that equals c, and no other bit.
quint64 equalBytes(quint64 word, unsigned char c)
{
    const quint64 x = word ^ (Ones * c);
    return ~(((x & LowBits) + LowBits) | x) & HighBits;
}

quint64 wordAt(const char *data)
{
    quint64 word;
    std::memcpy(&word, data, sizeof word);
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
        word = qbswap(word); // byte k in bits 8k to 8k+7, as on the machines it is made for
    return word;
}

// Counts of marks (a high bit a byte, as equalBytes gives) summed per byte: each lane counts
// up to 255, so the sum is taken before that.
class LaneCount {
public:
    void add(quint64 marks)
    {
        m_lanes += marks >> 7;
        if (++m_added == 255)
            flush();
    }
    qint64 total()
    {
        flush();
        return m_total;
    }

private:
    void flush()
    {
        quint64 lanes = (m_lanes & 0x00FF00FF00FF00FFULL) + ((m_lanes >> 8) & 0x00FF00FF00FF00FFULL);
        lanes = (lanes & 0x0000FFFF0000FFFFULL) + ((lanes >> 16) & 0x0000FFFF0000FFFFULL);
        m_total += qint64((lanes & 0xFFFFFFFFULL) + (lanes >> 32));
        m_lanes = 0;
        m_added = 0;
    }

    quint64 m_lanes = 0;
    int m_added = 0;
    qint64 m_total = 0;
};

} // namespace

qint64 countBytes(QByteArrayView bytes, const char *of, int count)
{
    // Four to look for, the first taken again where fewer are given: one more is no other.
    const unsigned char a = static_cast<unsigned char>(of[0]);
    const unsigned char b = static_cast<unsigned char>(count > 1 ? of[1] : of[0]);
    const unsigned char c = static_cast<unsigned char>(count > 2 ? of[2] : of[0]);
    const unsigned char d = static_cast<unsigned char>(count > 3 ? of[3] : of[0]);
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    LaneCount found;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        const quint64 word = wordAt(data + i);
        found.add(equalBytes(word, a) | equalBytes(word, b) | equalBytes(word, c) | equalBytes(word, d));
    }
    qint64 rest = 0;
    for (; i < size; ++i)
        rest += std::memchr(of, data[i], std::size_t(count)) ? 1 : 0;
    return found.total() + rest;
}

qint64 countLineEnds(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    LaneCount ends, pairs;
    bool crBefore = false; // the byte before the word at hand is a CR
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        const quint64 word = wordAt(data + i);
        const quint64 cr = equalBytes(word, '\r');
        const quint64 lf = equalBytes(word, '\n');
        // An LF right after a CR, in the word or at its start, ends no line of its own.
        ends.add(cr | lf);
        pairs.add(((cr << 8) & lf) | (crBefore ? lf & 0x80 : 0));
        crBefore = (cr >> 63) != 0;
    }
    qint64 rest = 0;
    for (; i < size; ++i) {
        const bool lf = data[i] == '\n';
        if (data[i] == '\r' || (lf && !crBefore))
            ++rest;
        crBefore = data[i] == '\r';
    }
    return ends.total() - pairs.total() + rest;
}

} // namespace datafile
