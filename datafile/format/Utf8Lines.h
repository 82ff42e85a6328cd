#pragma once

#include <QByteArrayView>
#include <QList>

namespace datafile {

// Follows bytes, fed in any chunks, line by line (CR LF, CR or LF ends a line, as the
// field scanner counts them) and tells which lines are valid UTF-8 holding a character of
// three bytes or more (as every kana and kanji is), and whether the whole of the bytes is
// valid. Two-byte characters alone do not mark a line: Shift_JIS half-width katakana such as
// ﾊｲ (CA B2) are valid two-byte UTF-8 too.
// True when bytes hold nothing beyond ASCII.
bool isAsciiOnly(QByteArrayView bytes);

class Utf8Lines {
public:
    void feed(QByteArrayView chunk);
    // The same, when whether chunk holds ASCII alone is known already.
    void feed(QByteArrayView chunk, bool asciiOnly);
    void finish();
    // Lines from here on are not named in linesOfUtf8(), valid or not.
    void stopNamingLines() { m_naming = false; }

    const QList<qint64> &linesOfUtf8() const { return m_lines; }
    bool allValid() const { return m_allValid; }
    // Some byte fed so far is no valid UTF-8: allValid() will be false.
    bool anyInvalidYet() const { return !m_allValid || !m_lineValid; }
    bool anyBeyondAscii() const { return m_anyBeyondAscii; }
    bool anyOfThreeBytesOrMore() const { return m_anyLong; }

private:
    void feedAscii(QByteArrayView chunk);
    void endLine();
    void take(unsigned char byte);

    QList<qint64> m_lines;
    bool m_naming = true;
    qint64 m_line = 1;
    bool m_afterCr = false;
    int m_continuations = 0;                         // still to come in the character begun
    unsigned char m_lowest = 0x80, m_highest = 0xBF; // the range of the next continuation byte
    bool m_lineValid = true;
    bool m_lineBeyondAscii = false;
    bool m_lineLong = false; // a character of three bytes or more
    bool m_allValid = true;
    bool m_anyBeyondAscii = false;
    bool m_anyLong = false;
};

} // namespace datafile
