#pragma once

#include <QString>

class QFileDevice;

namespace datafile {

// Each returns 0, or the error of the failure as systemReason() takes it.

// The content of an open file must be on the disk before it takes the old file's place;
// some file systems report a full disk only here.
[[nodiscard]] int syncFile(QFileDevice &file);

// After a rename the folder's entry must be on the disk too, or a power cut can bring the
// old file back, or leave none.
[[nodiscard]] int syncFolder(const QString &folder);

} // namespace datafile
