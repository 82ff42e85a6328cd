#pragma once

// The one door between the window and the data file. The window includes this header and
// DataFileWords.h, and no other of datafile/: the build gives it no way to.
#include "datafile/DataFileWords.h"
#include "records/RecordTable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace datafile {

class DataFileSession {
public:
    DataFileSession();
    ~DataFileSession();
    DataFileSession(const DataFileSession &) = delete;
    DataFileSession &operator=(const DataFileSession &) = delete;

    // The file as the user knows it ("A:\カロメス.txt"), and where it is on this system.
    static QString displayPath();
    QString path() const;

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
    struct State; // the lock, the stamp and what was read, behind the door
    std::unique_ptr<State> m_state;
};

} // namespace datafile
