#include "datafile/format/Utf8Lines.h"

namespace datafile {

void Utf8Lines::endLine()
{
    if (m_continuations > 0)
        m_lineValid = false; // a character cut by the line end
    if (!m_lineValid)
        m_allValid = false;
    else if (m_lineLong)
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

void Utf8Lines::feed(QByteArrayView chunk)
{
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
