#include "datafile/disk/InPlaceWrite.h"

#include "datafile/disk/DiskSync.h"
#include "datafile/disk/InstanceLock.h"
#include "datafile/disk/JournalFiles.h"
#include "datafile/disk/PrivateFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace datafile {

namespace {

// カロメス.txt → カロメス（控え）-1a2b3c4d.txt: the data file's key tells whose journal it is.
QString journalName(const QString &dataFile)
{
    const QFileInfo info(dataFile);
    const QString mark = QStringLiteral("（控え）-") + dataFileKey(dataFile).left(8);
    return info.suffix().isEmpty() ? info.completeBaseName() + mark : info.completeBaseName() + mark + u'.' + info.suffix();
}

QString partName(const QString &dataFile)
{
    return u'.' + journalName(dataFile) + QStringLiteral(".part");
}

// カロメス（控え 2024-05-01 10.20.30）.txt: a copy the user has been told of.
QString toldName(const QString &dataFile, int n)
{
    const QFileInfo info(dataFile);
    QString mark = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    if (n > 1)
        mark += QStringLiteral(" %1").arg(n);
    mark = QStringLiteral("（控え %1）").arg(mark);
    return info.suffix().isEmpty() ? info.completeBaseName() + mark : info.completeBaseName() + mark + u'.' + info.suffix();
}

QByteArray contentsOf(const QString &path, bool &ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    const QByteArray bytes = ok ? file.readAll() : QByteArray();
    ok = ok && file.error() == QFileDevice::NoError;
    return bytes;
}

} // namespace

InPlaceOutcome writeInPlace(const DataFolder &dataFolder, const QString &target, const FileBytes &bytes, const FileStamp &expected)
{
    InPlaceOutcome outcome;
    const PrivateFolder folder = stateFolder();
    if (!folder.ok()) {
        outcome.stage = InPlaceOutcome::NoCopy;
        outcome.error = folder.error;
        return outcome;
    }
    outcome.copyFolder = folder.path;
    const QString journal = QDir(folder.path).filePath(journalName(target));
    const bool wasIncomplete = QFileInfo::exists(journal); // an earlier write over the file never finished
    if ((outcome.error = writeDurably(folder.path, journalName(target), partName(target), bytes, target)) != 0) {
        outcome.stage = InPlaceOutcome::NoCopy;
        if (wasIncomplete)
            outcome.wholeCopy = journal; // the earlier copy, or this one: whole either way
        else
            static_cast<void>(removeDurably(folder.path, journalName(target))); // renamed, but not surely on the disk
        return outcome;
    }
    bool opened = false;
    bool other = false;
    bool touched = false;
    if ((outcome.error = overwrite(dataFolder, QFileInfo(target).fileName(), expected, bytes, opened, other, touched)) != 0) {
        outcome.stage = touched  ? InPlaceOutcome::WriteFailed
                        : opened ? InPlaceOutcome::NotWritten
                        : other  ? InPlaceOutcome::OtherFile
                                 : InPlaceOutcome::NotOpened;
        if (touched || wasIncomplete)
            outcome.wholeCopy = journal;
        else
            static_cast<void>(removeDurably(folder.path, journalName(target))); // the file was not touched
        return outcome;
    }
    // The file is whole; a copy this fails to remove is found whole at the next start.
    static_cast<void>(removeDurably(folder.path, journalName(target)));
    return outcome;
}

QString unfinishedInPlaceCopy(const QString &dataFile)
{
    const PrivateFolder folder = stateFolder(false); // no folder, no copy
    const QString journal = folder.ok() ? QDir(folder.path).filePath(journalName(dataFile)) : QString();
    return !journal.isEmpty() && QFileInfo::exists(journal) ? journal : QString();
}

void forgetUnfinishedInPlaceWrite(const QString &dataFile)
{
    const PrivateFolder folder = stateFolder(false); // no folder, no copy
    if (folder.ok())
        static_cast<void>(removeDurably(folder.path, journalName(dataFile)));
}

QString takeUnfinishedInPlaceCopy(const QString &dataFile)
{
    const PrivateFolder folder = stateFolder(false); // no folder, no copy
    if (!folder.ok())
        return QString();
    // Never renamed into place, so never complete: the file was not touched after it.
    static_cast<void>(removeDurably(folder.path, partName(dataFile)));
    const QString journal = QDir(folder.path).filePath(journalName(dataFile));
    if (!QFileInfo::exists(journal))
        return QString();
    bool copyRead = false;
    bool fileRead = false;
    const QByteArray copy = contentsOf(journal, copyRead);
    const QByteArray file = contentsOf(dataFile, fileRead);
    if (copyRead && fileRead && copy == file) {
        // The write had finished, but its bytes may be in memory only (killed before its
        // sync): the copy goes once they are on the disk, and stays as the journal if not.
        if (syncFileAt(dataFile) == 0)
            static_cast<void>(removeDurably(folder.path, journalName(dataFile)));
        return QString();
    }
    for (int n = 1; n <= 9; ++n) {
        const QString told = toldName(dataFile, n);
        if (renameDurably(folder.path, journalName(dataFile), told) == 0)
            return QDir(folder.path).filePath(told);
    }
    return journal; // told again at the next start, rather than never
}

} // namespace datafile
