#pragma once

#include <QByteArray>
#include "datafile/format/FileBytes.h"

#include <QString>

namespace datafile {

class DataFolder;
struct FileStamp;

// How an in-place write ended.
struct InPlaceOutcome {
    enum Stage {
        Written,     // the file holds the new bytes, on the disk
        NoCopy,      // no whole copy could be made: the file was not touched
        NotOpened,   // the file could not be opened for writing: it was not touched
        NotWritten,  // opened, but the first write failed before a byte: the file is as it was
        WriteFailed, // the file is incomplete; the whole copy stays at wholeCopy
        OtherFile,   // what is at the path is not the file expected (a link, another file): not touched
    };
    Stage stage = Written;
    int error = 0;      // as systemReason() takes it, 0 when unknown
    QString wholeCopy;  // set whenever the file may be incomplete: by this write or an earlier one
    QString copyFolder; // where the copy goes; empty when this user has no folder of its own
};

// Writes bytes over the file at target itself, keeping its inode, links, owner, mode, ACL
// and attributes. The copy is the journal: before the file is touched, the complete new
// content is on the disk in the state folder (see stateFolder()), written, synced and its
// folder synced; the file is opened without being emptied, written from its start, cut to
// size and synced; only then is the copy removed. So at any moment, a crash or a power cut
// included, either the file is as it was, or the copy is there and complete. One copy per
// data file: a later write replaces it, so copies never pile up.
// target is the file's path (with no link on its way), name its name in folder; expected
// the file the save may write over (see DataFolder::holds).
InPlaceOutcome writeInPlace(const DataFolder &folder, const QString &target, const FileBytes &bytes, const FileStamp &expected);

// The journal of an in-place write of dataFile that has not finished, when there is one.
QString unfinishedInPlaceCopy(const QString &dataFile);

// The file is whole again (saved by rename): its journal goes.
void forgetUnfinishedInPlaceWrite(const QString &dataFile);

// At start-up: the copy an in-place write of dataFile left when it never finished (a kill,
// a power cut, a failure), or empty. A copy whose bytes the file holds already is removed,
// once the file is synced;
// an unfinished one is renamed to a name of its own with the time, so that the user is told
// of it once and no later save removes it. A copy that was never complete is removed.
QString takeUnfinishedInPlaceCopy(const QString &dataFile);

} // namespace datafile
