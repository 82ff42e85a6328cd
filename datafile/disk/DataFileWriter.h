#pragma once

#include "datafile/DataFileWords.h"
#include "datafile/disk/FileStamp.h"
#include "datafile/format/FileBytes.h"
#include "datafile/format/RecordsAsRead.h"
#include "datafile/format/RecordsBeyondTable.h"
#include "records/RecordTable.h"

#include <QByteArray>

class QSaveFile;

namespace datafile {

// Writes bytes through file (already named, not yet open) by the strategy chooseStrategy()
// picks (see SaveStrategy.h): left alone when they are the bytes read (asRead) and the file
// is still as read; a new file in the old one's place, with its owner, mode, ACL and extended
// attributes, the folder synced; or the old file written over in place after a durable copy
// (see writeInPlace). Where the rename turns out to be refused on the way (the folder takes
// no new file, the group or attributes cannot be given to one, a sticky folder keeps the
// rename from replacing another owner's file) the file is written in place instead. Any
// other failure discards the new content and leaves the old file untouched.
SaveResult commitBytes(QSaveFile &file, const FileBytes &bytes, const FileStamp &asRead = FileStamp());

// Writes records 1..recCount to the data file at path (those unchanged since asRead with
// the bytes they were read with), then the records the file held beyond the table, byte for
// byte; creates the folder if needed. Writes nothing where saveObstacleAt() finds an obstacle, nor
// where the bytes are those of asReadStamp, the file as read and unchanged since.
SaveResult saveDataFile(const QString &path, const records::RecordTable &table, qint16 recCount,
                        const RecordsBeyondTable &beyondTable = RecordsBeyondTable(), const RecordsAsRead &asRead = RecordsAsRead(),
                        const FileStamp &asReadStamp = FileStamp());

} // namespace datafile
