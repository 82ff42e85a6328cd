#pragma once

// The save's plan, in one room: planSave() looks at the data file once and returns which way
// the save goes, why, and what is to be checked just before the commit; DataFileWriter carries
// it out in one switch. Also what stops a save before it starts, which start-up tells too.
#include "datafile/disk/FileStamp.h"
#include "datafile/DataFileWords.h"
#include "datafile/format/FileBytes.h"

#include <QString>

namespace datafile {

class DataFolder;

// What stops a save to path before it writes anything (see SaveObstacle), looked for at
// start-up too.
SaveObstacle saveObstacleAt(const QString &path);

// Why the save must leave path alone, in Japanese, inside the user's sentence; empty for None.
QString obstacleReason(const SaveObstacle &obstacle);
SaveCause causeOf(const SaveObstacle &obstacle);

// How a save brings its bytes to the data file.
enum class SaveStrategy {
    LeaveAlone, // the bytes are those read, and the file is still as read: inode, time and bytes stay
    Create,     // no file yet (or a link the user agreed to replace): a new one renamed into place
    Replace,    // a new file, with the old one's owner, mode, ACL and attributes, takes its place
    InPlace,    // the file itself is written over, after its journal (see writeInPlace)
    Refuse,     // nothing may be written: why says so
};

struct SavePlan {
    SaveStrategy strategy = SaveStrategy::Replace;
    QString why;                        // with Refuse: the reason for the user, a whole sentence
    SaveCause cause = SaveCause::Other; // with Refuse: what the user can do about it
    bool fileThere = false;             // a file is at the path: a refusal leaves it whole
    bool changedMeanwhile = false;      // with Refuse: the path no longer holds the file expected
    FileStamp expected;                 // what the name must still hold just before the commit
};

// The plan for bytes and the file at target (as resolvedFile() gave it). asRead is the file's
// stamp as read at start-up, given only while the file is still that one (else a stamp that
// does not exist): then bytes equal to those read leave it alone. expected is what the check
// before the save saw (a stamp not known checks nothing); folder, target's folder, is made to
// hold what is at the name open until the commit (see DataFolder::pinIfHolds). Refused: what
// start-up would not read (a pipe, a device, what cannot be looked at), an obstacle, a file
// nobody may write, another file or a link in the place of the one expected. In place: a file
// that would not be the same file to the user after a rename (hard links, another owner, also
// a sticky shared folder's, a group a new file cannot get).
SavePlan planSave(const QString &target, const FileBytes &bytes, const FileStamp &asRead, const FileStamp &expected, DataFolder &folder);

// What the user is told when the path no longer holds the file expected.
QString changedMeanwhileReason();

// error (of the open of a new file, or of the rename) is the folder's refusal: a folder that
// takes no new file, or a sticky one that keeps another owner's file from being replaced.
// Found only on the way, so the plan's Replace turns into InPlace then.
bool isFolderRefusal(int error);
bool isRenameRefusal(int error);

// What the platform tells (SavePlan_unix.cpp, SavePlan_win.cpp).

// The system's own obstacles: no drive, a hidden or system file.
SaveObstacle systemObstacleAt(const QString &path);

// Why nobody may write the file at target; an empty why when it may be written.
// A file with no write bit at all counts, also for root.
struct WriteRefusal {
    QString why;
    SaveCause cause = SaveCause::ReadOnlyFile;
};
WriteRefusal whyNobodyMayWrite(const QString &target);

// The file at target keeps what makes it that file only when written in place.
bool keepsItselfOnlyInPlace(const QString &target);

} // namespace datafile
