/*
 * Keeps a one-line note beside the instance lock that identifies the temporary file of a save in
 * progress, so that a later save can remove it if the first was killed. Writing, forgetting and
 * cleaning up all find the note through temporaryFileNotePath(), and readNote() must accept
 * exactly the five fields that noteTemporaryFile() writes.
 */
#include "datafile/disk/SaveLeftovers.h"

#include "datafile/disk/InstanceLock.h"
#include "datafile/disk/SaveLeftoverNote.h"

#include <QFile>
#include <QSaveFile>

namespace datafile {

namespace {

bool readNote(const QString &notePath, Noted &noted)
{
    QFile note(notePath);
    if (!note.open(QIODevice::ReadOnly))
        return false;
    // A line such as "2049 77 - 512 1000" gives five fields; the dash becomes an empty birth time,
    // the same value describeOpenFile() leaves when the birth is unknown.
    const QList<QByteArray> numbers = note.read(8192).trimmed().split(' ');
    if (numbers.size() != 5)
        return false;
    bool ok[4] = {};
    noted.device = numbers[0].toULongLong(&ok[0]);
    noted.inode = numbers[1].toULongLong(&ok[1]);
    noted.birth = numbers[2] == "-" ? QByteArray() : numbers[2];
    noted.size = numbers[3].toLongLong(&ok[2]);
    noted.modified = numbers[4].toLongLong(&ok[3]);
    return ok[0] && ok[1] && ok[2] && ok[3];
}

} // namespace

QString temporaryFileNotePath(const QString &dataFile)
{
    // Without a lock path the result stays empty; adding the suffix anyway would name a file
    // ".temp" in the current folder.
    const QString lock = lockFilePathFor(dataFile);
    return lock.isEmpty() ? QString() : lock + QStringLiteral(".temp");
}

bool noteTemporaryFile(const QString &dataFile, int fd)
{
    Noted noted;
    if (!describeOpenFile(fd, noted))
        return false;
    const QString notePath = temporaryFileNotePath(dataFile);
    if (notePath.isEmpty())
        return false;
    // The note appears under its name only at commit(), which also fails after a failed write, so
    // no half-written note is left to be read.
    QSaveFile note(notePath);
    if (!note.open(QIODevice::WriteOnly))
        return false;
    note.write(QByteArray::number(noted.device) + ' ' + QByteArray::number(noted.inode) + ' '
               + (noted.birth.isEmpty() ? QByteArray("-") : noted.birth) + ' ' + QByteArray::number(noted.size) + ' '
               + QByteArray::number(noted.modified) + '\n');
    return note.commit();
}

void forgetTemporaryFile(const QString &dataFile)
{
    const QString notePath = temporaryFileNotePath(dataFile);
    if (!notePath.isEmpty())
        QFile::remove(notePath);
}

bool removeKilledSaveLeftover(const QString &dataFile)
{
    const QString notePath = temporaryFileNotePath(dataFile);
    Noted noted;
    if (notePath.isEmpty())
        return false;
    if (!readNote(notePath, noted)) {
        // A note that cannot be parsed identifies no file, so it is dropped and nothing else is
        // deleted.
        QFile::remove(notePath);
        return false;
    }
    const bool removed = removeNotedFile(dataFile, noted);
    // Dropped even when no file was removed: a note gets one try.
    QFile::remove(notePath);
    return removed;
}

} // namespace datafile
