#include "datafile/disk/SaveLeftoverNote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace datafile {

namespace {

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

} // namespace

bool describeOpenFile(int fd, Noted &noted)
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return false;
    noted.device = quint64(status.st_dev);
    noted.inode = quint64(status.st_ino);
    noted.birth = birthOf(fd, QByteArray());
    noted.size = qint64(status.st_size);
    noted.modified = modifiedOf(status);
    return true;
}

bool removeNotedFile(const QString &dataFile, const Noted &noted)
{
    // The temporary file is named after the data file; it gets its name only at the rename
    // when the system can make unnamed files, so the note cannot hold the name itself. Only
    // the data file's own folder is looked in, whatever any note says.
    const QFileInfo data(dataFile);
    const QDir folder(data.absolutePath());
    const QStringList names = folder.entryList({data.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (isTemporaryName(name, data.fileName()) && isNotedFile(path, noted))
            return ::unlink(QFile::encodeName(path).constData()) == 0;
    }
    return false;
}

} // namespace datafile
