#pragma once

#include "records/RecordTable.h"

#include <QString>
#include <QtGlobal>

namespace datafile {

// Sizes no card file reaches. The reader reads nothing of a file beyond them and says so: a
// file taken for the data file by mistake (a disk image, a log) would otherwise fill the
// memory or keep the window busy.
//
// The whole file: 100 records of the longest fields are about 1.4 MB; this leaves room for
// hundreds of thousands of records beyond the table, and reads in about a tenth of a second.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
// The bytes of a field of records::MaxFieldLength characters are at most three a character
// (UTF-8): the scanner keeps no more of a field, so that one long field costs no memory.
constexpr qsizetype MaxFieldBytes = 3 * qsizetype(records::MaxFieldLength);

// Why a file of size bytes (-1: more than MaxFileBytes, found while reading) is not read.
QString fileTooLargeReason(qint64 size);
// Why a file whose field (1..FieldCount) of record (from 1), begun on line, is too long is not read.
QString fieldTooLongReason(int record, int field, qint64 line);

} // namespace datafile
