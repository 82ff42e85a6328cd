#pragma once

namespace datafile {

// What stopped a save, so far as it decides what the user can do about it before 終了 again.
enum class SaveCause {
    Other,
    NoDrive,            // the path's drive does not exist
    HiddenOrSystemFile, // a file the start-up did not read, which the save will not replace
    FolderInPlace,      // a folder of the data file's name
    DeviceInPlace,      // a pipe or a device of that name
    ReadOnlyFile,       // the file itself is write-protected (its mode, its read-only attribute)
    NoPermission,       // the folder or the file refuses this user
    InUse,              // another program holds the file open
    DiskFull,
    NoMedium,           // no disk in the drive, or the drive is not ready
    WriteProtectedDisk, // the disk or its file system takes no writes
    DiskError,          // an I/O error
};

} // namespace datafile
