#pragma once

#include "datafile/DataFileWords.h"

#include <QString>

namespace datafile {

// What a system error code (as lastSystemError() gives it) means for a save.
SaveCause causeOfError(int error);

// The error that explains why a new file could not be made for target, where the call that
// failed left no trustworthy one: on Windows, Qt looks at the file it could not make after the
// failure, and the error left behind is that look's. reported when nothing better is known.
int errorOfNewFileBeside(const QString &target, int reported);

// When another program holds target open in a way that forbids replacing it, the system's
// code for that (a sharing violation); 0 otherwise. Always 0 where files cannot be held so.
int errorOfFileInUse(const QString &target);

} // namespace datafile
