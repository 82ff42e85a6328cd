#include "datafile/disk/SaveLeftovers.h"

#include "datafile/disk/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace datafile {

namespace {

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

bool readNote(const QString &notePath, Noted &noted)
{
    QFile note(notePath);
    if (!note.open(QIODevice::ReadOnly))
        return false;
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

#ifdef Q_OS_UNIX
// The birth time of the file at fd or path (links not followed), or empty.
QByteArray birthOf(int fd, const QByteArray &path)
{
#if defined(Q_OS_LINUX) && defined(STATX_BTIME)
    struct statx status;
    const int flags = fd >= 0 ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
    if (::statx(fd >= 0 ? fd : AT_FDCWD, fd >= 0 ? "" : path.constData(), flags, STATX_BTIME, &status) == 0
        && (status.stx_mask & STATX_BTIME))
        return QByteArray::number(qint64(status.stx_btime.tv_sec)) + '.' + QByteArray::number(status.stx_btime.tv_nsec);
#else
    Q_UNUSED(fd);
    Q_UNUSED(path);
#endif
    return QByteArray();
}

qint64 modifiedOf(const struct stat &status)
{
    return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// Still the file that was noted, and nothing a person could have made of it: a hard link
// the user added to it since would give it a second name, a write another time.
bool isNotedFile(const QString &path, const Noted &noted)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    return ::lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == ::geteuid()
           && quint64(status.st_dev) == noted.device && quint64(status.st_ino) == noted.inode && birthOf(-1, name) == noted.birth
           && qint64(status.st_size) == noted.size && modifiedOf(status) == noted.modified;
}

// The names Qt gives a save's temporary file: the data file's name, a dot and six letters
// or digits. A file renamed by the user (カロメス.txt.keep, .bak) no longer has one.
bool isTemporaryName(const QString &name, const QString &fileName)
{
    if (name.size() != fileName.size() + 7 || !name.startsWith(fileName + u'.'))
        return false;
    for (const QChar c : name.mid(fileName.size() + 1)) {
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}
#endif

} // namespace

QString temporaryFileNotePath(const QString &dataFile)
{
    const QString lock = lockFilePathFor(dataFile);
    return lock.isEmpty() ? QString() : lock + QStringLiteral(".temp");
}

bool noteTemporaryFile(const QString &dataFile, int fd)
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return false;
    const QString notePath = temporaryFileNotePath(dataFile);
    if (notePath.isEmpty())
        return false;
    QSaveFile note(notePath);
    if (!note.open(QIODevice::WriteOnly))
        return false;
    const QByteArray birth = birthOf(fd, QByteArray());
    note.write(QByteArray::number(quint64(status.st_dev)) + ' ' + QByteArray::number(quint64(status.st_ino)) + ' '
               + (birth.isEmpty() ? QByteArray("-") : birth) + ' ' + QByteArray::number(qint64(status.st_size)) + ' '
               + QByteArray::number(modifiedOf(status)) + '\n');
    return note.commit();
#else
    Q_UNUSED(dataFile);
    Q_UNUSED(fd);
    return false;
#endif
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
        QFile::remove(notePath);
        return false;
    }
    bool removed = false;
#ifdef Q_OS_UNIX
    // The temporary file is named after the data file; it gets its name only at the rename
    // when the system can make unnamed files, so the note cannot hold the name itself. Only
    // the data file's own folder is looked in, whatever any note says.
    const QFileInfo data(dataFile);
    const QDir folder(data.absolutePath());
    const QStringList names = folder.entryList({data.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (isTemporaryName(name, data.fileName()) && isNotedFile(path, noted)) {
            removed = ::unlink(QFile::encodeName(path).constData()) == 0;
            break;
        }
    }
#endif
    QFile::remove(notePath);
    return removed;
}

} // namespace datafile
