#pragma once

#include "datafile/format/FileResult.h"
#include "datafile/format/RecordsAsRead.h"
#include "datafile/format/RecordsBeyondTable.h"
#include "records/RecordTable.h"

#include <QByteArray>

class QSaveFile;

namespace datafile {

// The outcome of a save; when it failed, also what it left on the disk.
struct [[nodiscard]] SaveResult : FileResult {
    enum class OnDisk {
        OldFileWhole,        // the file that was there before, untouched
        NoFileBefore,        // there was no file, and there is none
        FileMayBeIncomplete, // written in place, and that failed: the file is incomplete
        NewFileNotConfirmed, // the new file took the old one's place, but the disk did not confirm it
    };
    OnDisk onDisk = OnDisk::OldFileWhole;
    QString wholeCopy;     // after a failed in-place write: the complete new file, kept for the user
    bool declined = false; // the user chose to keep a file changed on the disk: nothing written

    static SaveResult failure(OnDisk onDisk, const QString &reason);
};

// Writes bytes through file (already named, not yet open) and commits it: a new file takes
// the old one's place, with its mode, group, ACL and extended attributes, and the folder is
// synced. The old file itself is written over instead (see writeInPlace) where a new file
// would not be the same file to the user: it has other names (hard links), or another
// owner, or its group or attributes cannot be given to a new file, or the folder lets no new file be
// made or the rename over it is refused (a sticky shared folder). Any other failure discards
// the new content and leaves the old file untouched. First removes the temporary file a
// killed save left, and only that file.
SaveResult commitBytes(QSaveFile &file, const QByteArray &bytes);

// Writes records 1..recCount to the data file at path (those unchanged since asRead with
// the bytes they were read with), then the records the file held beyond the table, byte for
// byte; creates the folder if needed. Writes nothing where whySaveMustNotWrite() objects.
SaveResult saveDataFile(const QString &path, const records::RecordTable &table, qint16 recCount,
                        const RecordsBeyondTable &beyondTable = RecordsBeyondTable(), const RecordsAsRead &asRead = RecordsAsRead());

} // namespace datafile
