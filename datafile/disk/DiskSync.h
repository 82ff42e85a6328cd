#pragma once

#include <QString>

class QFileDevice;

namespace datafile {

class DataFolder;

// Each returns 0, or the error of the failure as systemReason() takes it.

// The content of an open file must be on the disk before it takes the old file's place;
// some file systems report a full disk only here.
[[nodiscard]] int syncFile(QFileDevice &file);

// After a rename the folder's entry must be on the disk too, or a power cut can bring the
// old file back, or leave none.
[[nodiscard]] int syncFolder(const QString &folder);
[[nodiscard]] int syncFolder(const DataFolder &folder);

// The file at path, by its name: a journal may go only once the file it guards is on the disk.
[[nodiscard]] int syncFileAt(const QString &path);

// Makes folder and the missing folders above it, each new one's entry synced in the folder
// above it: a folder whose entry is lost takes every file in it away.
[[nodiscard]] int makeFolders(const QString &folder);

} // namespace datafile
