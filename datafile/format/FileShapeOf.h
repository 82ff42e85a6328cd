#pragma once

#include "datafile/format/EncodingSniffer.h"
#include "datafile/format/FieldScanner.h"
#include "datafile/DataFileWords.h"
#include "datafile/format/RecordsAsReadAccess.h"

namespace datafile {

// For the reader: the shape of a file of the encoding verdict, read as records, whose lines
// the scanner found to hold lineFields.
FileShape fileShape(const EncodingSniffer::Verdict &verdict, const QList<RecordsAsReadAccess::Record> &records,
                    const QList<FieldScanner::LineFields> &lineFields, int fieldsPerLine);

} // namespace datafile
