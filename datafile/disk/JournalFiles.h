#pragma once

#include <QByteArray>
#include "datafile/format/FileBytes.h"

#include <QString>

namespace datafile {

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

// Writes bytes over the file at target itself: opened without emptying it, written from its
// start, cut to their size and synced. opened is false when it did not open for writing;
// touched is false when the file was not changed: not opened, or its first write failed
// before a byte (as a full disk fails it).
[[nodiscard]] int overwrite(const QString &target, const FileBytes &bytes, bool &opened, bool &touched);

} // namespace datafile
