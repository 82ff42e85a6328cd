#pragma once

#include <QString>

class QFileDevice;

namespace datafile {

// Gives the open new file the owner (as root), the group and the whole mode, setuid, setgid
// and sticky bits included, of the file it replaces; the mode comes last, as a change of
// owner takes those bits off. Where the user may not set that group (or the file system has
// no groups) the file keeps the group it was made with. 0, or the error of the failure.
[[nodiscard]] int keepOwnerAndMode(QFileDevice &file, const QString &oldFile);

} // namespace datafile
