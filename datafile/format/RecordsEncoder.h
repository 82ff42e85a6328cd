#pragma once

#include "datafile/format/FileResult.h"
#include "datafile/format/RecordsAsRead.h"
#include "records/RecordTable.h"

#include <QByteArray>

namespace datafile {

// The whole data file for records 1..recCount; empty when recCount is 0. Each field of a
// record in asRead whose text is still the one read is written with the bytes it was read
// with, and the separators as read: read again, every such field gives the same text.
// ok is false only when no CP932 converter is at hand.
FileResult encodeRecords(const records::RecordTable &table, qint16 recCount, QByteArray &bytes,
                         const RecordsAsRead &asRead = RecordsAsRead());

} // namespace datafile
