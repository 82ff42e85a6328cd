#pragma once

#include <QString>

class QFileDevice;

namespace datafile {

// Returns 0, or the error of the failure as systemReason() takes it.
// Gives the open file the group of the file it replaces. Where the user may not set that
// group (or the file system has no groups) the file keeps the group it was made with.
[[nodiscard]] int keepGroup(QFileDevice &file, const QString &oldFile);

} // namespace datafile
