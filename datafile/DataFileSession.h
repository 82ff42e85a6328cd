#pragma once

// The one door between the window and the data file. The window includes this header and
// no other of datafile/: what it shows of a file (its shape, what a save left, what changed
// on the disk, the characters the file cannot keep) comes in with it.
#include "datafile/disk/DataFileWriter.h"
#include "datafile/disk/FileStamp.h"
#include "datafile/disk/SaveTarget.h"
#include "datafile/format/FileShape.h"
#include "datafile/format/RecordsAsRead.h"
#include "datafile/format/RecordsBeyondTable.h"
#include "datafile/format/SavableText.h"
#include "records/RecordTable.h"

#include <QString>

#include <functional>
#include <memory>

namespace datafile {

class InstanceLock;

// What opening the data file found.
struct OpenResult {
    enum class Outcome {
        NoPlace,       // there is no folder for the file; reason says why
        HeldByAnother, // another copy of the program has the file; ownerProcess is it
        Unreadable,    // the file is there but cannot be read; reason says why
        NoFile,        // no file yet: the table is empty
        Read,          // the file's records are in the table
    };
    Outcome outcome = Outcome::NoFile;
    QString reason;
    qint64 ownerProcess = 0;

    // With Read: how many records the table now holds, and what the user is to be told.
    qint16 recCount = 0;
    qint64 recordsBeyondTable = 0; // records after the last one the table holds, kept unread
    FileShape shape;               // how the file differs from what the program writes
    QString unfinishedCopy;        // a save that stopped part-way left the whole file here

    // With NoFile: what would stop the save at 終了 (no drive, a hidden file, a folder in the
    // file's place), told at start-up so that the user can mend it before typing in records.
    SaveObstacle saveObstacle;

    bool mayGoOn() const { return outcome == Outcome::NoFile || outcome == Outcome::Read; }
};

class DataFileSession {
public:
    DataFileSession();
    ~DataFileSession();
    DataFileSession(const DataFileSession &) = delete;
    DataFileSession &operator=(const DataFileSession &) = delete;

    // The file as the user knows it ("A:\カロメス.txt"), and where it is on this system.
    static QString displayPath();
    QString path() const { return m_path; }

    // Finds the file's place, takes the lock, notes the file's stamp, reads the records into
    // table and takes the note a save that stopped part-way left; with no file, looks for what
    // would stop the save.
    OpenResult open(records::RecordTable &table);

    // At 終了: when the file changed on the disk since it was read (or since a failed save),
    // or a file hidden at start-up is now a plain one, asks mayOverwrite; then writes records 1..recCount, those the user did not change with
    // the bytes they were read with, and the records kept beyond the table.
    // declined is set when mayOverwrite said no: nothing was written.
    SaveResult save(const records::RecordTable &table, qint16 recCount, const std::function<bool(FileChange)> &mayOverwrite);

    // The characters of texts that the file cannot keep as they are: written as '?' or as others.
    static QList<CharacterNotKept> charactersNotKept(const QStringList &texts);

private:
    QString m_path;
    std::unique_ptr<InstanceLock> m_lock;
    FileStamp m_seen; // as read at start-up, or as a failed save left it
    RecordsBeyondTable m_beyondTable;
    RecordsAsRead m_asRead;
    QString m_wholeCopy; // the copy of a write over the file that left it cut off, told of already
};

} // namespace datafile
