#pragma once

#include "datafile/format/RecordsReader.h"

namespace datafile {

// Opens the data file at path and reads it with readRecords; a failure to open or read it
// is told in the user's words.
ReadResult readDataFile(const QString &path, records::RecordTable &table);

} // namespace datafile
