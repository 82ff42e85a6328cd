#pragma once

#include "datafile/format/FileBytes.h"
#include "datafile/DataFileWords.h"
#include "datafile/format/RecordsAsRead.h"
#include "datafile/format/RecordsBeyondTable.h"
#include "records/RecordTable.h"

#include <QByteArray>

namespace datafile {

// The whole data file for records 1..recCount; empty when recCount is 0. Each field of a
// record in asRead whose text is still the one read is written with the bytes it was read
// with, and the separators as read: read again, every such field gives the same text.
// ok is false only when no CP932 converter is at hand.
FileResult encodeRecords(const records::RecordTable &table, qint16 recCount, QByteArray &bytes,
                         const RecordsAsRead &asRead = RecordsAsRead());

// The whole data file: records 1..recCount as above, then the records kept beyond the table.
// A table left as it was read gives the file's bytes as read, also those of a file in
// another encoding or of nothing but line ends; once a record changed, the whole file is in
// Shift_JIS.
FileResult encodeFile(const records::RecordTable &table, qint16 recCount, const RecordsAsRead &asRead,
                      const RecordsBeyondTable &beyondTable, FileBytes &bytes);
// The same, in one piece.
FileResult encodeFile(const records::RecordTable &table, qint16 recCount, const RecordsAsRead &asRead,
                      const RecordsBeyondTable &beyondTable, QByteArray &bytes);

} // namespace datafile
