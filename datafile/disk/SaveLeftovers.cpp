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

// What the note says: "device inode birth", the folder, the data file's name, a line each.
// An inode number is used again as soon as its file is removed, so a file the user makes
// later can have it: the birth time, where the system tells it, tells them apart.
struct Noted {
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray birth; // seconds.nanoseconds; empty when unknown
    QString folder;
    QString fileName;
};

bool readNote(const QString &notePath, Noted &noted)
{
    QFile note(notePath);
    if (!note.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = note.read(8192).split('\n');
    if (lines.size() < 3)
        return false;
    const QList<QByteArray> numbers = lines[0].split(' ');
    bool deviceOk = false;
    bool inodeOk = false;
    if (numbers.size() != 3)
        return false;
    noted.device = numbers[0].toULongLong(&deviceOk);
    noted.inode = numbers[1].toULongLong(&inodeOk);
    noted.birth = numbers[2] == "-" ? QByteArray() : numbers[2];
    noted.folder = QString::fromUtf8(lines[1]);
    noted.fileName = QString::fromUtf8(lines[2]);
    return deviceOk && inodeOk && !noted.folder.isEmpty() && !noted.fileName.isEmpty();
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

// Still the file that was noted, and nothing a person could have made of it: a hard link
// the user added to it since would give it a second name.
bool isNotedFile(const QString &path, const Noted &noted)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    return ::lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == ::geteuid()
           && quint64(status.st_dev) == noted.device && quint64(status.st_ino) == noted.inode && birthOf(-1, name) == noted.birth;
}
#endif

} // namespace

QString temporaryFileNotePath(const QString &dataFile)
{
    return lockFilePathFor(dataFile) + QStringLiteral(".temp");
}

bool noteTemporaryFile(const QString &dataFile, int fd)
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return false;
    const QFileInfo info(dataFile);
    QSaveFile note(temporaryFileNotePath(dataFile));
    if (!note.open(QIODevice::WriteOnly))
        return false;
    const QByteArray birth = birthOf(fd, QByteArray());
    note.write(QByteArray::number(quint64(status.st_dev)) + ' ' + QByteArray::number(quint64(status.st_ino)) + ' '
               + (birth.isEmpty() ? QByteArray("-") : birth) + '\n');
    note.write(info.absolutePath().toUtf8() + '\n' + info.fileName().toUtf8() + '\n');
    return note.commit();
#else
    Q_UNUSED(dataFile);
    Q_UNUSED(fd);
    return false;
#endif
}

void forgetTemporaryFile(const QString &dataFile)
{
    QFile::remove(temporaryFileNotePath(dataFile));
}

bool removeKilledSaveLeftover(const QString &dataFile)
{
    const QString notePath = temporaryFileNotePath(dataFile);
    Noted noted;
    if (!readNote(notePath, noted)) {
        QFile::remove(notePath);
        return false;
    }
    bool removed = false;
#ifdef Q_OS_UNIX
    // The temporary file is named after the data file; it gets its name only at the rename
    // when the system can make unnamed files, so the note cannot hold the name itself.
    // The name only narrows the search: what is removed is the noted file.
    const QDir folder(noted.folder);
    const QStringList names = folder.entryList({noted.fileName + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (name != noted.fileName && isNotedFile(path, noted)) {
            removed = ::unlink(QFile::encodeName(path).constData()) == 0;
            break;
        }
    }
#endif
    QFile::remove(notePath);
    return removed;
}

} // namespace datafile
