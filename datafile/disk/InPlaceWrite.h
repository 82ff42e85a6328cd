#pragma once

#include <QByteArray>
#include <QString>

namespace datafile {

// How an in-place write ended.
struct InPlaceOutcome {
    enum Stage {
        Written,     // the file holds the new bytes, on the disk
        NoCopy,      // no whole copy could be made: the file was not touched
        NotOpened,   // the file could not be opened for writing: it was not touched
        WriteFailed, // the file is incomplete; the whole copy stays at wholeCopy
    };
    Stage stage = Written;
    int error = 0; // errno of the failure, 0 when unknown
    QString wholeCopy;
};

// Where the whole copy of an in-place write of dataFile goes: the folder above the data
// file's folder (as named, links not followed), so ~/.local/share/nadarimu for drive A.
// Not beside the file: the data folder may let no new file be made, or be the very disk
// that fails; the folder above is the user's own. Where that folder is open to everyone
// (/tmp), a copy of people's records does not belong there: it goes to the runtime folder,
// where the instance lock lives, which only this user may enter.
QString wholeCopyFolderFor(const QString &dataFile);

// Writes bytes over the file at target itself, keeping its inode, links, owner, mode, ACL and
// attributes. First the complete new content goes to a copy in copyFolder, on the disk, so
// that a failure half-way loses nothing: the copy stays and the user is told where. Where
// copyFolder refuses it, the copy goes to the runtime folder. After a write that succeeded
// the copy is removed.
InPlaceOutcome writeInPlace(const QString &target, const QByteArray &bytes, const QString &copyFolder);

// A killed in-place write leaves an incomplete file and nobody told of the copy: while the
// file is being written over, the copy's path is noted beside the instance lock. The note
// goes once the file is whole again (this write, or a later save), and stays after a
// failure, when the file is incomplete.
void forgetUnfinishedInPlaceWrite(const QString &target);

// The whole copy of an in-place write of dataFile that never finished, when it is still
// there; empty otherwise. The note is dropped, so that the user is told once.
QString takeUnfinishedInPlaceCopy(const QString &dataFile);

} // namespace datafile
