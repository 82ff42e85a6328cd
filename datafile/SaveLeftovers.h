#pragma once

#include <QString>

namespace datafile {

// A save that was killed before its rename leaves its temporary file beside the data file,
// named like the file plus "." and six random letters ("カロメス.txt.qXbTfR"). Removes such
// files from the folder of dataFile, and nothing else: only regular files of this user,
// and never a name whose letters read like a word ("backup", "OLDONE", "Before"), which a
// person may have chosen. Failures are ignored; returns how many were removed.
int removeSaveLeftovers(const QString &dataFile);

// True for a name that a killed save of dataFileName may have left.
bool isSaveLeftoverName(const QString &name, const QString &dataFileName);

} // namespace datafile
