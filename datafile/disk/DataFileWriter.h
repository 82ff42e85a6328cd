#pragma once

#include "datafile/DataFileWords.h"
#include "datafile/disk/FileStamp.h"
#include "datafile/format/FileBytes.h"
#include "datafile/format/RecordsAsRead.h"
#include "datafile/format/RecordsBeyondTable.h"
#include "records/RecordTable.h"

#include <QByteArray>

namespace datafile {

// Writes bytes to the file at target (see resolvedFile) by the plan planSave() makes (see
// SavePlan.h), carried out in one switch: left alone when they are the bytes read (asRead)
// and the file is still as read; a new file in the old one's place, with its owner, mode,
// ACL and extended attributes, the folder synced; or the old file written over in place
// after a durable copy (see writeInPlace). Where the
// rename turns out to be refused on the way (the folder takes no new file, the group or
// attributes cannot be given to one, a sticky folder keeps the rename from replacing another
// owner's file) the file is written in place instead. Any other failure discards the new
// content and leaves the old file untouched. The name is never followed as a link, and just
// before the commit it must still hold expected (the file, the link or the nothing that the
// check before the save saw; a stamp not known checks nothing), else nothing is written and
// changedMeanwhile is set.
SaveResult commitBytes(const QString &target, const FileBytes &bytes, const FileStamp &asRead = FileStamp(),
                       const FileStamp &expected = FileStamp());

// Writes records 1..recCount to the data file at path (those unchanged since asRead with
// the bytes they were read with), then the records the file held beyond the table, byte for
// byte; creates the folder if needed. Writes nothing where planSave() refuses (an obstacle, a
// device, a file nobody may write), nor where the bytes are those of asReadStamp, the file as
// read and unchanged since.
// saveDataFileAt takes path as resolvedFile gave it at start-up and expected as
// commitBytes does; saveDataFile resolves path now and expects what is there now.
SaveResult saveDataFileAt(const QString &path, const records::RecordTable &table, qint16 recCount, const RecordsBeyondTable &beyondTable,
                          const RecordsAsRead &asRead, const FileStamp &asReadStamp, const FileStamp &expected);
SaveResult saveDataFile(const QString &path, const records::RecordTable &table, qint16 recCount,
                        const RecordsBeyondTable &beyondTable = RecordsBeyondTable(), const RecordsAsRead &asRead = RecordsAsRead(),
                        const FileStamp &asReadStamp = FileStamp());

} // namespace datafile
