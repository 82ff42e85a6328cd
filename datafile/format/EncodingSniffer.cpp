#include "datafile/format/EncodingSniffer.h"

#include "datafile/format/ByteCounts.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <cstring>

namespace datafile {

struct EncodingSniffer::Detector {
    uchardet_t handle = uchardet_new();
    ~Detector() { uchardet_delete(handle); }
};

EncodingSniffer::EncodingSniffer() = default;

EncodingSniffer::~EncodingSniffer() = default;

namespace {

bool isSeparator(int byte)
{
    return byte == ',' || byte == '"' || byte == '\r' || byte == '\n';
}

// How many times more often separators must stand as whole units of one byte order than of the
// other, or beside a byte that is not 0. In UTF-16 every separator is such a unit; in a file of
// bytes, a separator stands beside a 0 byte only where the file holds a NUL, and beside other
// bytes at every comma. The share of separators among all units is no measure: names of 80
// kanji make it small.
constexpr qint64 Utf16Lead = 8;

// How much of the file beyond ASCII uchardet is given: enough for its verdict, little of a
// file of many records.
constexpr qint64 DetectorBytes = 256 * 1024;

} // namespace

void EncodingSniffer::countUtf16Separators(QByteArrayView chunk)
{
    // No zero byte: no separator stands as a 16-bit unit, and every one stands beside another
    // byte. Most files are so, and this is the quick way through them.
    if (m_pendingByte < 0 && chunk.size() % 2 == 0 && !std::memchr(chunk.data(), 0, std::size_t(chunk.size()))) {
        m_mixedUnits += countBytes(chunk, ",\"\r\n", 4);
        return;
    }
    qsizetype i = 0;
    int first = m_pendingByte;
    for (;;) {
        if (first < 0) {
            if (i >= chunk.size())
                break;
            first = static_cast<unsigned char>(chunk[i++]);
        }
        if (i >= chunk.size()) {
            m_pendingByte = first;
            return;
        }
        const int second = static_cast<unsigned char>(chunk[i++]);
        if (second == 0 && isSeparator(first))
            ++m_separatorUnits[0];
        else if (first == 0 && isSeparator(second))
            ++m_separatorUnits[1];
        else if ((isSeparator(first) && second != 0) || (isSeparator(second) && first != 0))
            ++m_mixedUnits;
        first = -1;
    }
    m_pendingByte = -1;
}

void EncodingSniffer::feed(QByteArrayView chunk)
{
    if (chunk.isEmpty())
        return;
    if (m_head.size() < 3)
        m_head += chunk.first(std::min<qsizetype>(3 - m_head.size(), chunk.size()));
    countUtf16Separators(chunk);
    if (m_pastTable && m_utf8Lines.anyInvalidYet())
        return;
    const bool ascii = isAsciiOnly(chunk);
    m_utf8Lines.feed(chunk, ascii);
    // ASCII tells uchardet nothing, and is most of a large file. Its verdict counts for UTF-8
    // and EUC-JP, which the first chunks beyond ASCII show.
    if (ascii || m_detected >= DetectorBytes)
        return;
    if (!m_detector)
        m_detector = std::make_unique<Detector>();
    uchardet_handle_data(m_detector->handle, chunk.data(), std::size_t(chunk.size()));
    m_detected += chunk.size();
}

void EncodingSniffer::passTable()
{
    m_pastTable = true;
    m_utf8Lines.stopNamingLines();
}

EncodingSniffer::Verdict EncodingSniffer::finish()
{
    m_utf8Lines.finish();
    if (m_detector)
        uchardet_data_end(m_detector->handle);
    Verdict verdict;
    const QByteArrayView head(m_head);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        verdict.encoding = head.startsWith("\xFF\xFE") ? Encoding::Utf16LittleEndian : Encoding::Utf16BigEndian;
        verdict.byteOrderMark = true;
        verdict.byteOrderMarkSize = 2;
        return verdict;
    }
    const qint64 little = m_separatorUnits[0], big = m_separatorUnits[1];
    // Separators beside other bytes are the program's own Shift_JIS, whatever zero bytes its
    // texts hold; in UTF-16 only a rare character (a kanji of code xx2C, say) makes one.
    const qint64 mixed = m_mixedUnits;
    const auto wins = [mixed](qint64 one, qint64 other) { return one >= 2 && one >= Utf16Lead * other && one >= Utf16Lead * mixed; };
    if (wins(little, big) || wins(big, little)) {
        verdict.encoding = wins(little, big) ? Encoding::Utf16LittleEndian : Encoding::Utf16BigEndian;
        return verdict;
    }
    verdict.byteOrderMark = head.startsWith("\xEF\xBB\xBF");
    verdict.byteOrderMarkSize = verdict.byteOrderMark ? 3 : 0;
    const char *charset = m_detector ? uchardet_get_charset(m_detector->handle) : nullptr;
    const bool saysUtf8 = charset && std::strcmp(charset, "UTF-8") == 0;
    // Without a mark, UTF-8 of two-byte characters alone could as well be half-width katakana.
    if (m_utf8Lines.allValid() && (verdict.byteOrderMark || (saysUtf8 && m_utf8Lines.anyOfThreeBytesOrMore()))) {
        verdict.encoding = Encoding::Utf8;
        return verdict;
    }
    // EUC-JP read as Shift_JIS is half-width kana (山田 as ｻｳﾅﾄ); uchardet tells them apart.
    if (!m_utf8Lines.allValid() && charset && std::strcmp(charset, "EUC-JP") == 0) {
        verdict.encoding = Encoding::EucJp;
        return verdict;
    }
    verdict.utf8Lines = m_utf8Lines.linesOfUtf8();
    return verdict;
}

} // namespace datafile
