#pragma once

#include <QString>

namespace datafile {

// What a failed system call means for the user, in Japanese: the words of its cause
// (causeOfError(), reasonOf()) where it has one, and for any other error systemText, or the
// system's own text when none is given, without its final full stop. error is an errno value, on Windows a
// system error code as GetLastError() gives it; 0 means unknown.
QString systemReason(int error, const QString &systemText = QString());

// Our words for a file or folder the user may not write, whatever said so.
QString noPermissionReason();

} // namespace datafile
