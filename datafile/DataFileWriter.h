#pragma once

#include "datafile/FileResult.h"
#include "records/RecordTable.h"

#include <QByteArray>

class QSaveFile;

namespace datafile {

// The whole data file for records 1..recCount; empty when recCount is 0.
// ok is false only when no CP932 converter is at hand.
FileResult encodeRecords(const records::RecordTable &table, qint16 recCount, QByteArray &bytes);

// Writes bytes through file (already named, not yet open) and commits it. Any failure
// discards the new content and leaves the file that was there before untouched.
FileResult commitBytes(QSaveFile &file, const QByteArray &bytes);

// Writes records 1..recCount to the data file at path, creating its folder if needed.
FileResult saveDataFile(const QString &path, const records::RecordTable &table, qint16 recCount);

} // namespace datafile
