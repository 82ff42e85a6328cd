/*
 * Splits a stream of bytes into fields, holding one chunk of it at a time. The reading methods all
 * go through fill(), which replaces the buffer only once m_pos has reached its end, so a field may
 * span chunks. Call atEndBeforeRecord() before a record's first nextField(), which returns the
 * same empty array for an empty field and at the end. countRecords() applies the same rules to
 * bytes already in memory and uses no scanner state.
 */
#include "datafile/FieldScanner.h"

#include <QIODevice>

#include <algorithm>
#include "datafile/SystemReason.h"

namespace datafile {

namespace {
constexpr qint64 ChunkSize = 64 * 1024;
bool isLineEnd(int byte)
{
    return byte == '\r' || byte == '\n';
}
} // namespace

FieldScanner::FieldScanner(QIODevice &device)
    : m_device(device)
{
}

bool FieldScanner::fill()
{
    if (m_pos < m_buffer.size())
        return true;
    if (m_atEnd || m_failed)
        return false;
    m_buffer.resize(ChunkSize);
    clearSystemError();
    const qint64 got = m_device.read(m_buffer.data(), ChunkSize);
    m_pos = 0;
    if (got < 0) {
        m_failed = true;
        m_systemError = lastSystemError();
    }
    if (got <= 0) {
        // With the buffer empty and m_atEnd set, later calls return false without reading the
        // device again, after a failure as well as at the end.
        m_buffer.clear();
        m_atEnd = true;
        return false;
    }
    m_buffer.resize(got);
    return true;
}

int FieldScanner::peek()
{
    // The cast keeps bytes from 0x80 up positive; as a signed char, 0xFF would look like the end
    // marker -1.
    return fill() ? static_cast<unsigned char>(m_buffer[m_pos]) : -1;
}

void FieldScanner::consumeLineEnd(char first)
{
    // Skipping first lets peek() refill the buffer, so a CR LF split between two chunks still
    // counts as one line end.
    skip();
    if (first == '\r' && peek() == '\n')
        skip();
}

QByteArray FieldScanner::takeRest()
{
    QByteArray rest;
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
    return byte == -1;
}

template <typename Stop>
int FieldScanner::takeUntil(QByteArray *into, Stop stop)
{
    while (fill()) {
        const char *begin = m_buffer.constData() + m_pos;
        const char *end = m_buffer.constData() + m_buffer.size();
        const char *found = std::find_if(begin, end, [&](char c) { return stop(static_cast<unsigned char>(c)); });
        if (into)
            into->append(begin, found - begin);
        // The stopping byte itself is left unread, for the caller to judge.
        m_pos += found - begin;
        if (found != end)
            return static_cast<unsigned char>(*found);
    }
    return -1;
}

qint64 FieldScanner::countRecords(QByteArrayView bytes, int fieldsPerRecord)
{
    const char *p = bytes.begin();
    const char *const end = bytes.end();
    const auto endsField = [](char c) { return c == ',' || isLineEnd(static_cast<unsigned char>(c)); };
    qint64 count = 0;
    for (;;) {
        while (p != end && isLineEnd(static_cast<unsigned char>(*p)))
            ++p; // empty lines before a record
        if (p == end)
            return count;
        ++count;
        // A record cut short by the end still counts: with three fields per record,
        // "a,b\r\nc\r\n\r\nd" gives 2, as the first line end only ends field b.
        for (int field = 0; field < fieldsPerRecord && p != end; ++field) {
            if (*p == '"') {
                p = std::find(p + 1, end, '"');
                if (p != end)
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

QByteArray FieldScanner::nextField()
{
    const auto isQuote = [](int byte) { return byte == '"'; };
    const auto endsField = [](int byte) { return byte == ',' || isLineEnd(byte); };

    QByteArray field;
    int byte;
    if (peek() == '"') {
        skip();
        // Commas and line ends inside the quotes are kept; without a closing quote the field runs
        // to the end of the data.
        if (takeUntil(&field, isQuote) == '"')
            skip();
        // Text after the closing quote is not part of the field.
        byte = takeUntil(nullptr, endsField);
    } else {
        byte = takeUntil(&field, endsField);
    }
    if (byte == ',')
        skip();
    else if (byte != -1)
        consumeLineEnd(char(byte));
    return field;
}

} // namespace datafile
