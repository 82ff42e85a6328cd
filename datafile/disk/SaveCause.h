#pragma once

#include <QString>

namespace datafile {

// What stopped a save or a read, so far as it decides the words the user reads and what the
// user can do about it before 終了 again. Each system's error codes are mapped to these by
// causeOfError() alone; the words and the advice of each are in one table (SaveCause.cpp).
enum class SaveCause {
    Other,              // no words of our own: the system's text, and the general advice
    NoDrive,            // the path's drive does not exist
    NotFound,           // a file or folder on the way is not there
    HiddenOrSystemFile, // a file the start-up did not read, which the save will not replace
    FolderInPlace,      // a folder of the data file's name
    DeviceInPlace,      // a pipe or a device of that name
    ReadOnlyFile,       // the file itself is write-protected (its mode, its read-only attribute)
    NoPermission,       // the folder or the file refuses this user
    InUse,              // another program holds the file open
    MappedInMemory,     // another program has the file mapped into its memory
    RunAsProgram,       // the file is being run as a program
    DiskFull,
    QuotaFull,          // the user's share of the disk is used up
    TooLarge,           // more than the file system or the process may have in one file
    NoMedium,           // no disk in the drive
    DriveNotReady,      // the drive does not answer
    WriteProtectedDisk, // the disk or its file system takes no writes
    DiskError,          // an I/O error
    UnreadableName,     // a name with bytes that are no UTF-8
};
constexpr int SaveCauseCount = int(SaveCause::UnreadableName) + 1;

// Our words for the cause, as the reason in brackets; empty for Other.
QString reasonOf(SaveCause cause);

// What the user does before pressing 終了 again: "…してから".
QString adviceFor(SaveCause cause);

} // namespace datafile
