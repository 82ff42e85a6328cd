/*
 * Reads the device into one buffer at a time and cuts it into fields, tallying beside them the
 * current line, the fields on each line and the bytes consumed. fill() replaces the buffer only
 * once it is used up; peek() and takeUntil() build on it, and nextField() on those, so a doubled
 * quote or a CR LF between fields may be cut by a chunk. atEndBeforeRecord() belongs before a
 * record, since nextField() would return an empty line as an empty field. takeRest() stops the
 * keeping of consumed bytes, so it comes last. countRecords() walks memory alone and shares no
 * state with a scanner.
 */
#include "datafile/format/FieldScanner.h"

#include "datafile/format/ByteCounts.h"

#include <QIODevice>

#include <algorithm>
#include <array>

namespace datafile {

namespace {
constexpr qint64 ChunkSize = 64 * 1024;
constexpr char EndOfFileMark = '\x1A';
constexpr char TypedQuote[] = "\x81\x68"; // ” in Shift_JIS

bool isLineEnd(int byte)
{
    return byte == '\r' || byte == '\n';
}

qsizetype trailingEndMarks(QByteArrayView bytes)
{
    qsizetype count = 0;
    while (count < bytes.size() && bytes[bytes.size() - 1 - count] == EndOfFileMark)
        ++count;
    return count;
}
} // namespace

FieldScanner::FieldScanner(QIODevice &device)
    : m_device(device)
    , m_typedQuote(TypedQuote)
{
}

bool FieldScanner::fill()
{
    if (m_pos < m_buffer.size())
        return true;
    if (m_atEnd || m_failed)
        return false;
    // The old buffer's bytes not yet handed out by takeConsumed() must be saved before the buffer
    // is replaced.
    if (m_keepConsumed)
        m_consumed.append(m_buffer.constData() + m_consumedFrom, m_buffer.size() - m_consumedFrom);
    m_consumedFrom = 0;
    m_pos = 0;
    for (;;) {
        QByteArray chunk(ChunkSize, Qt::Uninitialized);
        const qint64 got = m_device.read(chunk.data(), ChunkSize);
        if (got < 0)
            m_failed = true;
        m_readBytes += std::max<qint64>(got, 0);
        m_overFileLimit = m_readBytes > m_fileLimit;
        // A failed read stops the scan just as the end of the file does; failed() tells them
        // apart. The chunk that crosses the limit is dropped whole.
        if (got <= 0 || m_overFileLimit) {
            // Marks still held were the last bytes of the file.
            m_buffer.clear();
            m_atEnd = true;
            return false;
        }
        chunk.resize(got);
        // Before end marks are cut off or put back, so that the watcher gets the bytes as read.
        if (m_watcher)
            m_watcher(chunk);
        const qsizetype marks = trailingEndMarks(chunk);
        if (marks == chunk.size()) {
            m_heldEndMarks += marks; // counted once, not prepended to the next chunk and looked at again
            continue;
        }
        // Marks held before this chunk were text after all.
        if (m_heldEndMarks > 0)
            chunk.prepend(QByteArray(m_heldEndMarks, EndOfFileMark));
        // Replaces the old count, whose marks are text by now: with one mark held, a next chunk
        // "c" becomes 1A "c" and nothing is held any more.
        m_heldEndMarks = marks;
        chunk.chop(marks);
        m_buffer = std::move(chunk);
        return true;
    }
}

int FieldScanner::peek()
{
    // Where char is signed, a byte FF would otherwise read as -1, the end.
    return fill() ? static_cast<unsigned char>(m_buffer[m_pos]) : -1;
}

// The entry goes under m_lineStart, as a line break inside quotes may have moved m_line on. A
// comma that no field followed counts one more: seven fields read, the last ended by a comma, and
// then a line end met by atEndBeforeRecord() give 7 + 1 = 8. The counts go back to 0, so a second
// call at the end adds no entry.
void FieldScanner::closeLine()
{
    const int fields = m_fieldsOnLine + (m_afterComma ? 1 : 0);
    if (fields > 0)
        m_lineFields.append({m_lineStart, fields});
    m_fieldsOnLine = 0;
    m_afterComma = false;
}

void FieldScanner::consumeLineEnd(char first)
{
    skip();
    if (first == '\r' && peek() == '\n')
        skip();
    closeLine();
    ++m_line;
    m_lineStart = m_line;
}

// The text inside quotes comes in pieces: a CR LF may be cut between two of them.
void FieldScanner::countQuotedLineEnds(QByteArrayView text)
{
    if (text.isEmpty())
        return;
    // A CR that ended the last piece was counted there, so the LF that opens this one is taken
    // off: "a" CR, then LF "b", make 1 + 1 - 1 = 1 line end.
    m_line += datafile::countLineEnds(text) - (m_crInQuotes && text.front() == '\n' ? 1 : 0);
    m_crInQuotes = text.back() == '\r';
}

void FieldScanner::keep(QByteArray &field, QByteArrayView bytes)
{
    // With a limit of 10 and 8 bytes held, 5 more find room for 2: those are added and the field
    // is marked as cut. The scan still runs on to the field's end.
    const qsizetype room = std::max<qsizetype>(m_fieldLimit - field.size(), 0);
    if (bytes.size() > room)
        m_lastOverLimit = true;
    field.append(bytes.first(std::min(room, bytes.size())));
}

QByteArray FieldScanner::takeConsumed()
{
    QByteArray consumed = std::move(m_consumed);
    m_consumed.clear();
    // m_consumed has what went with earlier buffers; the stretch still in this one comes after it.
    consumed.append(m_buffer.constData() + m_consumedFrom, m_pos - m_consumedFrom);
    m_consumedFrom = m_pos;
    return consumed;
}

QByteArray FieldScanner::takeRest()
{
    m_keepConsumed = false;
    QByteArray rest;
    // Room for all of it at once: growing as it comes would copy it over and over, and hold
    // up to twice its size on the way.
    if (!m_device.isSequential())
        rest.reserve(m_buffer.size() - m_pos + m_device.bytesAvailable());
    while (fill()) {
        rest.append(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
        m_pos = m_buffer.size();
    }
    return rest;
}

bool FieldScanner::atEndBeforeRecord()
{
    int byte;
    while ((byte = peek()) != -1 && isLineEnd(byte))
        consumeLineEnd(char(byte));
    // A last line that has no line end gets its entry here.
    if (byte == -1)
        closeLine();
    return byte == -1;
}

// The byte that stopped the search is left for the caller to consume. When a buffer has no such
// byte, m_pos reaches its end and fill() brings the next one.
template <typename Stop>
int FieldScanner::takeUntil(QByteArray *into, Stop stop, bool inQuotes)
{
    while (fill()) {
        const char *begin = m_buffer.constData() + m_pos;
        const char *end = m_buffer.constData() + m_buffer.size();
        const char *found = std::find_if(begin, end, [&](char c) { return stop(static_cast<unsigned char>(c)); });
        if (into)
            keep(*into, QByteArrayView(begin, found));
        if (inQuotes)
            countQuotedLineEnds(QByteArrayView(begin, found));
        m_pos += found - begin;
        if (found != end)
            return static_cast<unsigned char>(*found);
    }
    return -1;
}

// A line end fills the place of a comma, so a record may span lines: at two fields a record, "a"
// CR LF "b,c" is the record a, b and then the record c, which makes 2. The last record counts even
// when the bytes end before its fields do.
qint64 FieldScanner::countRecords(QByteArrayView bytes, int fieldsPerRecord)
{
    const char *p = bytes.begin();
    const char *const end = bytes.end() - trailingEndMarks(bytes);
    // One look-up a byte, not three comparisons: most of a long run of records is this loop.
    static const auto separators = [] {
        std::array<bool, 256> table{};
        table[','] = table['\r'] = table['\n'] = true;
        return table;
    }();
    const auto endsField = [](char c) { return separators[static_cast<unsigned char>(c)]; };
    qint64 count = 0;
    for (;;) {
        // Skipped only between records; inside one, an empty line is an empty field.
        while (p != end && isLineEnd(static_cast<unsigned char>(*p)))
            ++p; // empty lines before a record
        if (p == end)
            return count;
        ++count;
        for (int field = 0; field < fieldsPerRecord && p != end; ++field) {
            if (*p == '"') {
                ++p;
                // to the closing quote, past doubled ones
                while ((p = std::find(p, end, '"')) != end && ++p != end && *p == '"')
                    ++p;
            }
            p = std::find_if(p, end, endsField);
            if (p == end)
                break;
            const char separator = *p++;
            if (separator == '\r' && p != end && *p == '\n')
                ++p;
        }
    }
}

// The opening quote is already consumed. After each quote the next byte decides: another quote
// makes it a doubled one and the loop goes on, while anything else, the end of the file included,
// means that the field is closed.
bool FieldScanner::takeQuoted(QByteArray &field)
{
    const auto isQuote = [](int byte) { return byte == '"'; };
    for (;;) {
        // A CR, a doubled quote and an LF are two line ends, not one CR LF cut in two.
        m_crInQuotes = false; // after a quote
        const int byte = takeUntil(&field, isQuote, true);
        if (byte != '"')
            return false;
        skip();
        if (peek() != '"')
            return true;
        skip();
        keep(field, m_typedQuote);
    }
}

QByteArray FieldScanner::nextField()
{
    const auto endsField = [](int byte) { return byte == ',' || isLineEnd(byte); };

    QByteArray field;
    m_lastUnclosed = false;
    m_lastOverLimit = false;
    // Past the end each call gives an empty field and counts none, so a record cut short reads on
    // as empty fields.
    if (peek() == -1) {
        closeLine();
        m_lastEnd = FieldEnd::FileEnd;
        return field;
    }
    m_afterComma = false;
    ++m_fieldsOnLine;
    int byte;
    if (peek() == '"') {
        skip();
        m_lastUnclosed = !takeQuoted(field);
        // Text after the closing quote is not part of the field.
        byte = takeUntil(nullptr, endsField);
    } else {
        byte = takeUntil(&field, endsField);
    }
    if (byte == ',') {
        skip();
        // Stands until the next field begins, or until closeLine() counts the empty place after
        // the comma.
        m_afterComma = true;
        m_lastEnd = FieldEnd::Comma;
    } else if (byte != -1) {
        m_lastEnd = FieldEnd::LineEnd;
        consumeLineEnd(char(byte));
    } else {
        m_lastEnd = FieldEnd::FileEnd;
        closeLine();
    }
    return field;
}

} // namespace datafile
