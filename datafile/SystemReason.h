#pragma once

#include <QString>

namespace datafile {

// What a failed system call means for the user, in Japanese: our own words for the common
// causes (write-protected disk, disk full, no permission, not found, drive not ready or
// broken, file too large), and for any other error systemText, or the system's own text
// when none is given. error is an errno value; 0 means unknown.
QString systemReason(int error, const QString &systemText = QString());

} // namespace datafile
