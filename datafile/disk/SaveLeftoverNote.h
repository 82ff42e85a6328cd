#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What SaveLeftovers asks of the system it runs on.
namespace datafile {

// What the note says: "device inode birth size modified" on one line. An inode number is
// used again as soon as its file is removed, so a file the user makes later can have it:
// the birth time, where the system tells it, tells them apart; where it does not (ext2),
// the size and the time of the last write, which the note takes once the file is written.
struct Noted {
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray birth; // seconds.nanoseconds; empty when unknown
    qint64 size = -1;
    qint64 modified = -1; // nanoseconds
};

// What a note of the open file fd says; false when the system does not tell it. Windows
// keeps no note.
bool describeOpenFile(int fd, Noted &noted);

// Removes the file a killed save of dataFile left in its folder while it is still the noted
// one; true when one was removed. Never on Windows, which keeps no note.
bool removeNotedFile(const QString &dataFile, const Noted &noted);

} // namespace datafile
