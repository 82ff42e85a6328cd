#pragma once
// The crash-state test's half of the shim: counts the write-type calls on watched paths,
// kills the process before a chosen one, and logs each call made, with its result, for the
// replay that builds the states a power cut could leave.
//
//   NADARIMU_CRASH_ARM  a file: calls count only once it exists (the save, not the start-up)
//   NADARIMU_CRASH_AT   the process kills itself (SIGKILL) instead of making this call (1, 2…)
//   NADARIMU_CRASH_LOG  a file to which each counted call is appended as a line of fields
//                       joined by tabs: the call, its arguments, its return value and errno
#include <string>
#include <sys/types.h>
#include <vector>

namespace crashlog {

// Before a write-type call; watched: on a watched path or descriptor. Counts it when armed,
// and never returns when this is the call to die at. Returns whether the call is to be logged.
bool before(bool watched);

// Appends one call to the log: fields, then ret and errno as the call left them.
void log(std::vector<std::string> fields, long ret, int error);

// The inode of fd ("-" when unknown); a path made absolute against dirfd; the bytes in hex.
std::string inodeOf(int fd);
// A new file's or folder's inode, mode, owner and group, "ino:mode:uid:gid", by fd or path.
std::string nodeOf(int fd);
std::string nodeAt(const std::string &path);
std::string pathAt(int dirfd, const char *path);
std::string hex(const void *data, size_t size);

// The path each watched descriptor was opened through, for the folders that are synced.
void rememberPath(int fd, const std::string &path);
std::string pathOf(int fd);

} // namespace crashlog
