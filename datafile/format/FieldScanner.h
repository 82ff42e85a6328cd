#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <limits>

class QIODevice;

namespace datafile {

// Splits the bytes of a data file into fields, reading the device in chunks.
//
// A field that begins with '"' runs to the next '"' that is not doubled; a doubled '"'
// inside it ("" as spreadsheets write a quote) is one quote, taken as '”' (81 68), the
// character a typed '"' is stored as. Anything between the closing quote and the next
// comma or line end is dropped. Any other field runs to the next comma or line end.
// A line end (CR LF, CR or LF) ends a field exactly as a comma does, and the comma or
// line end that ends a field is consumed. The separators are ASCII bytes that never
// occur inside a two-byte Shift_JIS character, so splitting before decoding is safe.
// 0x1A bytes at the very end of the file (the end-of-file mark of DOS editors) are not
// part of it.
class FieldScanner {
public:
    explicit FieldScanner(QIODevice &device);

    // Called with each chunk as it is read from the device, before anything is scanned.
    void watchChunks(std::function<void(QByteArrayView)> watcher) { m_watcher = std::move(watcher); }
    // What a doubled quote inside quotes stands for, in the encoding the fields are read in.
    void setTypedQuote(QByteArray quote) { m_typedQuote = std::move(quote); }
    // The line (from 1) the next byte stands on.
    qint64 line() const { return m_line; }
    // The scanner reads no more than bytes of the device: beyond them it stops as at the end.
    void setFileLimit(qint64 bytes) { m_fileLimit = bytes; }
    bool overFileLimit() const { return m_overFileLimit; }
    // A field's text (nextField()) holds no more than bytes; its bytes as read (takeConsumed()) stay whole.
    void setFieldLimit(qsizetype bytes) { m_fieldLimit = bytes; }

    // What ended the last field that nextField() returned.
    enum class FieldEnd { Comma, LineEnd, FileEnd };

    // Skips empty lines; true when nothing but line ends was left.
    bool atEndBeforeRecord();

    // The next field's bytes; empty at the end of the file.
    QByteArray nextField();
    FieldEnd lastFieldEnd() const { return m_lastEnd; }
    // True when the file ended inside the last field's quotes.
    bool lastFieldUnclosed() const { return m_lastUnclosed; }
    // True when the last field's text went on beyond the field limit, and was cut there.
    bool lastFieldOverLimit() const { return m_lastOverLimit; }

    // The bytes consumed since the last call (or the start), exactly as the device held them.
    QByteArray takeConsumed();

    // Everything not yet scanned, exactly as the device holds it, to its end.
    QByteArray takeRest();

    // How many records of fieldsPerRecord fields bytes hold, by the rules above, as a scanner
    // would find them; one pass over memory, for long runs of records that are only counted.
    static qint64 countRecords(QByteArrayView bytes, int fieldsPerRecord);

    // Each line scanned so far that held any field: its number (from 1, as an editor counts
    // lines) and how many fields it held; a comma before the line end counts one more.
    struct LineFields {
        qint64 line;
        int fields;
    };
    const QList<LineFields> &lineFields() const { return m_lineFields; }

    // True once reading the device failed; the fields read until then are kept.
    bool failed() const { return m_failed; }

private:
    bool fill(); // false at the end of the file or on failure
    int peek();  // next byte, or -1 at the end
    void skip() { ++m_pos; }
    void consumeLineEnd(char first);
    void closeLine();
    void countQuotedLineEnds(QByteArrayView text);
    void keep(QByteArray &field, QByteArrayView bytes); // up to the field limit
    // Moves past the bytes before the first one that stop() accepts, keeping them in into
    // when given, and counting their line ends when inQuotes; returns that byte, or -1 at the end.
    template <typename Stop>
    int takeUntil(QByteArray *into, Stop stop, bool inQuotes = false);
    bool takeQuoted(QByteArray &field); // false when the file ends before the closing quote

    QIODevice &m_device;
    std::function<void(QByteArrayView)> m_watcher;
    QByteArray m_typedQuote;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_failed = false;
    bool m_atEnd = false;
    qsizetype m_heldEndMarks = 0; // 0x1A bytes that ended a chunk, not yet known to end the file
    qint64 m_fileLimit = std::numeric_limits<qint64>::max();
    qint64 m_readBytes = 0;
    bool m_overFileLimit = false;
    qsizetype m_fieldLimit = std::numeric_limits<qsizetype>::max();
    bool m_crInQuotes = false; // the last byte counted inside quotes was a CR

    QByteArray m_consumed;
    qsizetype m_consumedFrom = 0; // where in m_buffer the bytes not yet in m_consumed begin
    bool m_keepConsumed = true;

    FieldEnd m_lastEnd = FieldEnd::FileEnd;
    bool m_lastUnclosed = false;
    bool m_lastOverLimit = false;
    qint64 m_line = 1;
    qint64 m_lineStart = 1; // the line the fields counted in m_fieldsOnLine began on
    int m_fieldsOnLine = 0;
    bool m_afterComma = false;
    QList<LineFields> m_lineFields;
};

} // namespace datafile
