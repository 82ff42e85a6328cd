#pragma once

#include "datafile/format/RecordsReader.h"

namespace datafile {

class ContentDigest;

// Opens the data file at path and reads it with readRecords; a failure to open or read it
// is told in the user's words. Every byte read is added to digest, when one is given.
ReadResult readDataFile(const QString &path, records::RecordTable &table, ContentDigest *digest = nullptr);

} // namespace datafile
