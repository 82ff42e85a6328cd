#pragma once

#include "datafile/format/FileBytes.h"

#include "datafile/disk/FileStamp.h"
#include "datafile/DataFileWords.h"

#include <QByteArray>
#include <QString>

namespace datafile {

// How a save brings its bytes to the data file. Chosen first, from what can be told before
// anything is written; then carried out by a function of its own (DataFileWriter.cpp).
enum class SaveStrategy {
    LeaveAlone, // the bytes are those read, and the file is still as read: inode, time and bytes stay
    Create,     // no file yet: a new one, made under a temporary name and renamed into place
    Replace,    // a new file, with the old one's owner, mode, ACL and attributes, takes its place
    InPlace,    // the file itself is written over, after its journal (see writeInPlace)
    Refuse,     // the file may not be written (its mode, an immutable flag): it stays as it is
};

struct StrategyChoice {
    SaveStrategy strategy = SaveStrategy::Replace;
    QString why;                        // with Refuse, the reason for the user
    SaveCause cause = SaveCause::Other; // with Refuse, what the user can do about it
};

// Why nobody may write a file, for the user; empty why when it may be written.
struct WriteRefusal {
    QString why;
    SaveCause cause = SaveCause::ReadOnlyFile;
};

// Chooses for bytes and the file at target (links resolved). asRead is the file's stamp as
// read at start-up, given only while the file is still that one (else a stamp that does not
// exist): then bytes equal to those read leave it alone. A file that would not be the same
// file to the user after a rename is written in place: one with other names (hard links),
// of another owner (also a sticky shared folder's), or of a group a new file cannot get.
StrategyChoice chooseStrategy(const QString &target, const FileBytes &bytes, const FileStamp &asRead);

// What the platform tells (SaveStrategy_unix.cpp, SaveStrategy_win.cpp).

// Why nobody may write the file at target, in the user's words; empty when it may be written.
// A file with no write bit at all counts, also for root.
WriteRefusal whyNobodyMayWrite(const QString &target);

// The file at target keeps what makes it that file only when written in place.
bool keepsItselfOnlyInPlace(const QString &target);

// error (of the open of a new file, or of the rename) is the folder's refusal: a folder that
// takes no new file, or a sticky one that keeps another owner's file from being replaced.
bool isFolderRefusal(int error);
bool isRenameRefusal(int error);

} // namespace datafile
