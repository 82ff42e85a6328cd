#include "datafile/format/ByteCounts.h"

#include <QtAlgorithms>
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

} // namespace

qint64 countBytes(QByteArrayView bytes, const char *of, int count)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qint64 found = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        const quint64 word = wordAt(data + i);
        quint64 mask = 0;
        for (int k = 0; k < count; ++k)
            mask |= equalBytes(word, static_cast<unsigned char>(of[k]));
        found += qPopulationCount(mask);
    }
    for (; i < size; ++i)
        found += std::memchr(of, data[i], std::size_t(count)) ? 1 : 0;
    return found;
}

qint64 countLineEnds(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qint64 ends = 0;
    bool crBefore = false; // the byte before the word at hand is a CR
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        const quint64 word = wordAt(data + i);
        const quint64 cr = equalBytes(word, '\r');
        const quint64 lf = equalBytes(word, '\n');
        // An LF right after a CR, in the word or at its start, ends no line of its own.
        const quint64 pairs = ((cr << 8) & lf) | (crBefore ? lf & 0x80 : 0);
        ends += qPopulationCount(cr) + qPopulationCount(lf) - qPopulationCount(pairs);
        crBefore = (cr >> 63) != 0;
    }
    for (; i < size; ++i) {
        const bool lf = data[i] == '\n';
        if (data[i] == '\r' || (lf && !crBefore))
            ++ends;
        crBefore = data[i] == '\r';
    }
    return ends;
}

} // namespace datafile
