#pragma once

#include "records/RecordTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace datafile {

// The records 1, 2, ... of a data file as start-up read them: each one's bytes exactly as
// the file held them, and the texts they were read as. A save writes a record whose texts
// are still those back with its own bytes, so that a record the user did not change keeps
// its hand-made numbers (01, " 3 ", +5) and its character codes. Whoever shows the records
// only holds this and hands it back to the save; what is inside stays the data file's own.
class RecordsAsRead {
public:
    qsizetype count() const { return m_records.size(); }

private:
    friend struct RecordsAsReadAccess;
    struct Record {
        QByteArray bytes; // with the empty lines before it, and after the file's last record
        std::array<QString, records::FieldCount> texts;
        bool complete = false;              // all seven fields were there, the last one closed: the bytes hold the record whole
        bool endsAtFileEnd = false;         // nothing ended its last field but the end of the file
        bool inProgramEncoding = true;      // false for a record read as UTF-8 inside a Shift_JIS file
        qint64 firstLine = 1, lastLine = 1; // the lines (from 1) it stands on
    };
    QList<Record> m_records;
    // When not null: the file's bytes whole, for a save of a table left as read. Kept for a
    // file in another encoding (its records then hold no bytes) and for one of no record.
    QByteArray m_wholeFile;
};

} // namespace datafile
