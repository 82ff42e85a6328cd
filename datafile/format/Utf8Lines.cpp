#include "datafile/format/Utf8Lines.h"

#include "datafile/format/ByteCounts.h"

#include <algorithm>
#include <cstring>

namespace datafile {

void Utf8Lines::endLine()
{
    if (m_continuations > 0)
        m_lineValid = false; // a character cut by the line end
    if (!m_lineValid)
        m_allValid = false;
    else if (m_lineLong && m_naming)
        m_lines << m_line;
    m_anyBeyondAscii = m_anyBeyondAscii || m_lineBeyondAscii;
    m_anyLong = m_anyLong || m_lineLong;
    ++m_line;
    m_continuations = 0;
    m_lineValid = true;
    m_lineBeyondAscii = false;
    m_lineLong = false;
}

void Utf8Lines::take(unsigned char byte)
{
    if (m_continuations > 0) {
        if (byte >= m_lowest && byte <= m_highest) {
            --m_continuations;
            m_lowest = 0x80;
            m_highest = 0xBF;
            return;
        }
        m_lineValid = false;
        m_continuations = 0;
    }
    if (byte < 0x80)
        return;
    m_lineBeyondAscii = true;
    // The ranges of well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
    m_lowest = 0x80;
    m_highest = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
        m_continuations = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        m_continuations = 2;
        m_lineLong = true;
        if (byte == 0xE0)
            m_lowest = 0xA0;
        if (byte == 0xED)
            m_highest = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        m_continuations = 3;
        m_lineLong = true;
        if (byte == 0xF0)
            m_lowest = 0x90;
        if (byte == 0xF4)
            m_highest = 0x8F;
    } else {
        m_lineValid = false;
    }
}

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

bool isAsciiOnly(QByteArrayView bytes)
{
    // Eight bytes at a time: most of a data file is ASCII, and it is looked at more than once.
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    }
    return true;
}

// A chunk of ASCII alone, with no character begun before it: the line it goes on ends at its
// first line end, and every line after that is ASCII, valid and of no long character.
void Utf8Lines::feedAscii(QByteArrayView chunk)
{
    if (m_afterCr && !chunk.isEmpty() && chunk.front() == '\n')
        chunk = chunk.sliced(1); // the LF of a CR LF, whose CR ended the line
    m_afterCr = false;
    const auto first = std::find_if(chunk.begin(), chunk.end(), isLineEnd);
    if (first == chunk.end())
        return;
    endLine();
    const QByteArrayView rest = chunk.sliced(first - chunk.begin());
    m_line += countLineEnds(rest) - 1;
    m_afterCr = rest.back() == '\r';
}

void Utf8Lines::feed(QByteArrayView chunk)
{
    feed(chunk, isAsciiOnly(chunk));
}

void Utf8Lines::feed(QByteArrayView chunk, bool asciiOnly)
{
    if (m_continuations == 0 && asciiOnly) {
        if (!m_naming)
            return; // ASCII is valid, and its lines are not named
        return feedAscii(chunk);
    }
    for (const char c : chunk) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n' && m_afterCr) {
            m_afterCr = false; // the LF of a CR LF, whose CR ended the line
            continue;
        }
        m_afterCr = byte == '\r';
        if (byte == '\r' || byte == '\n')
            endLine();
        else
            take(byte);
    }
}

void Utf8Lines::finish()
{
    if (m_continuations > 0 || m_lineBeyondAscii || !m_lineValid)
        endLine();
}

} // namespace datafile
