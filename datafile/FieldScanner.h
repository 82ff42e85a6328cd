#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

namespace datafile {

// Splits the bytes of a data file into fields, reading the device in chunks.
//
// A field that begins with '"' runs to the next '"'; anything between that quote and the
// next comma or line end is dropped. Any other field runs to the next comma or line end.
// A line end (CR LF, CR or LF) ends a field exactly as a comma does, and the comma or
// line end that ends a field is consumed. The separators are ASCII bytes that never
// occur inside a two-byte Shift_JIS character, so splitting before decoding is safe.
class FieldScanner {
public:
    explicit FieldScanner(QIODevice &device);

    // Skips empty lines; true when nothing but line ends was left.
    bool atEndBeforeRecord();

    // The next field's bytes; empty at the end of the file.
    QByteArray nextField();

    // Everything not yet scanned, exactly as the device holds it, to its end.
    QByteArray takeRest();

    // How many records of fieldsPerRecord fields bytes hold, by the rules above, as a scanner
    // would find them; one pass over memory, for long runs of records that are only counted.
    static qint64 countRecords(QByteArrayView bytes, int fieldsPerRecord);

    // True once reading the device failed; the fields read until then are kept.
    bool failed() const { return m_failed; }
    // The error of that failure as lastSystemError() gave it, else 0.
    int systemError() const { return m_systemError; }

private:
    bool fill(); // false at the end of the file or on failure
    int peek();  // next byte, or -1 at the end
    void skip() { ++m_pos; }
    void consumeLineEnd(char first);
    // Moves past the bytes before the first one that stop() accepts, appending them to into
    // when given; returns that byte, or -1 at the end.
    template <typename Stop>
    int takeUntil(QByteArray *into, Stop stop);

    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_failed = false;
    int m_systemError = 0;
    bool m_atEnd = false;
};

} // namespace datafile
