#pragma once

#include <QString>

namespace datafile {

// A save that is killed before its rename leaves its temporary file beside the data file.
// Its name cannot tell it from a copy the user made ("カロメス.txt.MyCopy"), so the save
// notes which file it is (device, inode, birth, size and time of writing) in the runtime
// folder, where the instance lock lives, once it is written and until it is renamed. The
// next save removes the noted file, and only while it is still that same file, under a name
// Qt gives, in the data file's folder: regular, of this user, with no other name.

// Notes the open temporary file fd, written for the data file dataFile. Returns false when
// no note could be written; the save goes on, and a leftover would then stay.
bool noteTemporaryFile(const QString &dataFile, int fd);

// The temporary file is gone (renamed into place or dropped): forgets it.
void forgetTemporaryFile(const QString &dataFile);

// Removes the file a killed save of dataFile left, if it is still there and still that file,
// and forgets it. Returns true when a file was removed.
bool removeKilledSaveLeftover(const QString &dataFile);

// Where the note for dataFile is kept.
QString temporaryFileNotePath(const QString &dataFile);

} // namespace datafile
