#pragma once

#include "records/RecordTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace datafile {

// The records 1, 2, ... of a data file as start-up read them: each field's bytes exactly as
// the file held them, the comma or line end that ended it, and the text it was read as. A
// save writes a field whose text is still that one back with its own bytes, so that what the
// user did not change keeps its hand-made numbers (01, " 3 ", +5), its character codes, and
// its place on the lines of a file of another shape. Whoever shows the records only holds
// this and hands it back to the save; what is inside stays the data file's own.
class RecordsAsRead {
public:
    qsizetype count() const { return m_records.size(); }

private:
    friend struct RecordsAsReadAccess;
    struct Field {
        QByteArray item;      // quotes and all; empty for a field the file ended before
        QByteArray separator; // the comma or line end after it; empty where the file ended
        QString text;
        bool closed = true; // false when the file ended inside its quotes
        bool utf8 = false;  // item is UTF-8 (of a UTF-8 or UTF-16 file or line): a rewrite re-encodes it
        qint64 line = 1;    // the line (from 1) it begins on
    };
    struct Record {
        QByteArray before; // the empty lines before it
        std::array<Field, records::FieldCount> fields;
        QByteArray after;                   // after the file's last record: the empty lines that follow it
        bool inProgramEncoding = true;      // false for a record read as UTF-8 or UTF-16: some field is utf8
        qint64 firstLine = 1, lastLine = 1; // the lines (from 1) it stands on
        QByteArray bytes() const;
    };
    QList<Record> m_records;
    // When not null: the file's bytes whole, for a save of a table left as read. Kept for a
    // file in another encoding (its records then hold no bytes) and for one of no record.
    QByteArray m_wholeFile;
};

} // namespace datafile
