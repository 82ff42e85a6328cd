#include "datafile/disk/InPlaceWrite.h"

#include "datafile/disk/DiskSync.h"
#include "datafile/disk/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace datafile {

namespace {

constexpr int MaxCopyNames = 100;

// カロメス.txt → カロメス（控え）.txt, then カロメス（控え 2）.txt and on: an earlier copy
// the user has not yet dealt with is never overwritten.
QString copyName(const QString &fileName, int n)
{
    const QFileInfo info(fileName);
    const QString mark = n == 1 ? QStringLiteral("（控え）") : QStringLiteral("（控え %1）").arg(n);
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? info.completeBaseName() + mark : info.completeBaseName() + mark + u'.' + suffix;
}

bool writeAll(QFile &file, const QByteArray &bytes)
{
    errno = 0;
    return file.write(bytes) == bytes.size();
}

// The copy, complete and on the disk; error is set and the path is empty when none was made.
QString makeWholeCopy(const QString &fileName, const QByteArray &bytes, const QString &folder, int &error)
{
    error = 0;
    for (int n = 1; n <= MaxCopyNames; ++n) {
        const QString path = QDir(folder).filePath(copyName(fileName, n));
        QFile copy(path);
        errno = 0;
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            if (errno == EEXIST)
                continue;
            error = errno;
            return QString();
        }
        copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); // records of people: for this user only
        if (!writeAll(copy, bytes) || (error = syncFile(copy)) != 0) {
            error = error != 0 ? error : errno;
            copy.remove();
            return QString();
        }
        copy.close();
        if ((error = syncFolder(folder)) != 0) {
            QFile::remove(path);
            return QString();
        }
        return path;
    }
    error = EEXIST;
    return QString();
}

QString unfinishedWriteNotePath(const QString &dataFile)
{
    return lockFilePathFor(dataFile) + QStringLiteral(".inplace");
}

// Returns false when no note could be written: the write goes on, as it always did.
bool noteUnfinishedWrite(const QString &target, const QString &wholeCopy)
{
    QSaveFile note(unfinishedWriteNotePath(target));
    if (!note.open(QIODevice::WriteOnly))
        return false;
    note.write(wholeCopy.toUtf8());
    return note.commit();
}

bool isRefusal(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

QString wholeCopyFolderFor(const QString &dataFile)
{
    const QString above = QFileInfo(QFileInfo(dataFile).absolutePath()).absolutePath();
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(above).constData(), &status) == 0 && (status.st_mode & S_IWOTH))
        return QFileInfo(lockFilePathFor(dataFile)).absolutePath();
#endif
    return above;
}

InPlaceOutcome writeInPlace(const QString &target, const QByteArray &bytes, const QString &copyFolder)
{
    InPlaceOutcome outcome;
    const QString fileName = QFileInfo(target).fileName();
    outcome.wholeCopy = makeWholeCopy(fileName, bytes, copyFolder, outcome.error);
    // A shared drive A whose folder above is another user's (root's nadarimu/ over a
    // sticky A/) takes no copy there; without one, every save would fail for good.
    const QString privateFolder = QFileInfo(lockFilePathFor(target)).absolutePath();
    if (outcome.wholeCopy.isEmpty() && isRefusal(outcome.error) && QDir(copyFolder) != QDir(privateFolder)) {
        // Where this fails too, the reason kept is copyFolder's, the folder the message names.
        int privateError = 0;
        outcome.wholeCopy = makeWholeCopy(fileName, bytes, privateFolder, privateError);
        if (!outcome.wholeCopy.isEmpty())
            outcome.error = 0;
    }
    if (outcome.wholeCopy.isEmpty()) {
        outcome.stage = InPlaceOutcome::NoCopy;
        return outcome;
    }

    QFile file(target);
    errno = 0;
    // Not emptied at the open: a file that does not open keeps the note of an earlier write
    // that left it incomplete.
    if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        outcome.stage = InPlaceOutcome::NotOpened;
        outcome.error = errno;
        QFile::remove(outcome.wholeCopy);
        outcome.wholeCopy.clear();
        return outcome;
    }
    static_cast<void>(noteUnfinishedWrite(target, outcome.wholeCopy));
    // Emptied first, so that what a failure leaves is the start of the new content.
    errno = 0;
    if (!file.resize(0) || !writeAll(file, bytes) || (outcome.error = syncFile(file)) != 0) {
        outcome.stage = InPlaceOutcome::WriteFailed;
        outcome.error = outcome.error != 0 ? outcome.error : errno;
        return outcome;
    }
    file.close();
    forgetUnfinishedInPlaceWrite(target);
    QFile::remove(outcome.wholeCopy);
    static_cast<void>(syncFolder(QFileInfo(outcome.wholeCopy).absolutePath()));
    outcome.wholeCopy.clear();
    return outcome;
}

void forgetUnfinishedInPlaceWrite(const QString &target)
{
    QFile::remove(unfinishedWriteNotePath(target));
}

QString takeUnfinishedInPlaceCopy(const QString &dataFile)
{
    const QString notePath = unfinishedWriteNotePath(dataFile);
    QFile note(notePath);
    if (!note.open(QIODevice::ReadOnly))
        return QString();
    const QString copy = QString::fromUtf8(note.read(8192));
    note.close();
    QFile::remove(notePath);
    return !copy.isEmpty() && QFileInfo(copy).isFile() ? copy : QString();
}

} // namespace datafile
