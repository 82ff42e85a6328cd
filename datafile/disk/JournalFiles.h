#pragma once

#include <QByteArray>
#include "datafile/format/FileBytes.h"

#include <QString>

namespace datafile {

class DataFolder;
struct FileStamp;

// The system calls of the in-place write. Each returns 0 or the error of the failure, as
// systemReason() takes it.

// Puts bytes at folder/name, complete and on the disk before it returns: written as
// folder/partName (a stale one is replaced), synced, renamed over name, and the folder
// synced. folder is checked again on the descriptor that is used (see openOwnFolder). The
// copy is mode 0600, and made by root for another user's file (ownerOf) it is that user's.
[[nodiscard]] int writeDurably(const QString &folder, const QString &name, const QString &partName, const FileBytes &bytes,
                               const QString &ownerOf);

// Removes folder/name if it is there, and syncs the folder.
[[nodiscard]] int removeDurably(const QString &folder, const QString &name);

// Renames folder/from to folder/to, which must not exist, and syncs the folder.
[[nodiscard]] int renameDurably(const QString &folder, const QString &from, const QString &to);

// Writes bytes over the file name in folder itself: opened without emptying it (and never
// through a link), written from its start, cut to their size and synced. opened is false
// when it did not open for writing: then the file was not touched. other is set when what
// opened is not the file expected (see DataFolder::holds): it was not touched either.
// touched is false when the file was not changed: not opened, or its first write failed
// before a byte (as a full disk fails it).
[[nodiscard]] int overwrite(const DataFolder &folder, const QString &name, const FileStamp &expected, const FileBytes &bytes, bool &opened,
                            bool &other, bool &touched);

} // namespace datafile
