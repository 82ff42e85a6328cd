#pragma once

#include "datafile/DataFileWords.h"
#include "datafile/format/RecordsAsRead.h"
#include "datafile/format/RecordsBeyondTable.h"
#include "records/RecordTable.h"

class QIODevice;

namespace datafile {

struct [[nodiscard]] ReadResult : FileResult {
    qint16 recCount = 0;
    // The file went on after the last record the table can hold: those records, unread.
    RecordsBeyondTable beyondTable;
    bool moreThanTable() const { return !beyondTable.isEmpty(); }
    // Records 1..recCount as read, for the save to write back those the user did not change.
    RecordsAsRead asRead;
    // How the file differs from what the program writes.
    FileShape shape;

    // Reading the device failed part-way: errorString is then the device's own text, which
    // whoever opened the device turns into the user's words.
    bool readFailed = false;

    static ReadResult failure(const QString &reason);
};

// Reads records 1, 2, ... into table by fields, until the end of the device or the
// table's last record; what follows that record is kept in beyondTable as it stands
// (nothing when it holds no record, only empty lines). Records above the returned count
// are left untouched.
ReadResult readRecords(QIODevice &device, records::RecordTable &table);

} // namespace datafile
