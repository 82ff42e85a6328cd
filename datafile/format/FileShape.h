#pragma once

#include "datafile/format/FieldScanner.h"

#include <QByteArrayView>
#include <QList>

namespace datafile {

// How a data file read at start-up differs from the files the program writes, in ways
// that make it read otherwise than its author meant: the user is told, and nothing of it
// is rewritten unless the user registers a record.
struct FileShape {
    enum class Encoding {
        ShiftJis, // as the program writes it, or nothing else it could be
        Utf8,     // all of it valid UTF-8, with characters beyond ASCII
        Utf16,
    };
    Encoding encoding = Encoding::ShiftJis;
    bool byteOrderMark = false;
    // Lines (numbered from 1) that hold other than seven fields; not given for UTF-16.
    QList<qint64> linesOfOtherFieldCount;
    // For UTF-8: the lines that hold characters beyond ASCII, and so read otherwise.
    QList<qint64> linesOfOtherEncoding;

    bool isAsWritten() const { return encoding == Encoding::ShiftJis && !byteOrderMark && linesOfOtherFieldCount.isEmpty(); }
};

// The shape of the file bytes, whose lines the scanner found to hold lineFields.
FileShape fileShape(QByteArrayView bytes, const QList<FieldScanner::LineFields> &lineFields, int fieldsPerLine);

} // namespace datafile
