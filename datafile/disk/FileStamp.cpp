#include "datafile/disk/FileStamp.h"

#include "datafile/disk/ContentDigest.h"

#include <QFile>

namespace datafile {

QByteArray digestOfFile(QFile &file)
{
    ContentDigest digest;
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0)
            return QByteArray();
        if (got == 0)
            return digest.result();
        digest.add(QByteArrayView(chunk.constData(), got));
    }
}

QByteArray FileStamp::digestOf(const FileBytes &bytes)
{
    ContentDigest digest;
    for (const QByteArrayView piece : bytes.pieces())
        digest.add(piece);
    return digest.result();
}

bool operator==(const FileStamp &a, const FileStamp &b)
{
    return a.known == b.known && a.exists == b.exists && a.link == b.link && a.size == b.size && a.modified == b.modified
           && a.changed == b.changed && a.device == b.device && a.inode == b.inode && a.writeProtected == b.writeProtected
           && a.hidden == b.hidden && a.digest == b.digest && a.folderDevice == b.folderDevice && a.folderFileSystem == b.folderFileSystem;
}

FileChange changeSince(const FileStamp &before, const FileStamp &now)
{
    if (!before.known || !now.known)
        return FileChange::None; // a save that cannot reach the file says so itself
    // An unmounted disk leaves its bare mount point behind: saving there would hide the
    // records under the next mount and leave the old ones on the disk.
    const bool folderThen = before.folderDevice != 0, folderNow = now.folderDevice != 0;
    if (folderThen && folderNow && (before.folderDevice != now.folderDevice || before.folderFileSystem != now.folderFileSystem))
        return now.exists ? FileChange::OtherDiskWithFile : FileChange::OtherDiskEmpty;
    // A link put in the place of a file, or of no file: saving through it would write
    // wherever it points, so the save replaces the link itself, and asks first.
    if (now.link && !before.link)
        return FileChange::BecameLink;
    // A hidden file's records never reached the window: as long as it stays hidden the save
    // refuses it; once it is not, writing over it would lose them all.
    if (before.hidden)
        return now.exists && !now.hidden ? FileChange::Unhidden : FileChange::None;
    if (before.exists != now.exists)
        return now.exists ? FileChange::Appeared : FileChange::Removed;
    if (!now.exists || before == now)
        return FileChange::None;
    // The time of the last write can be set back, so only the bytes themselves prove that
    // a chmod, chown or chattr was all that happened.
    const bool sameFile = before.device == now.device && before.inode == now.inode;
    const bool sameBytes = before.size == now.size && !before.digest.isEmpty() && before.digest == now.digest;
    if (sameBytes && sameFile && before.modified == now.modified)
        return now.writeProtected && !before.writeProtected ? FileChange::BecameWriteProtected : FileChange::AttributesChanged;
    if (sameBytes)
        return FileChange::SameBytes; // a copy put back, a file truncated and restored
    // A chmod that takes the read right away leaves the bytes unknown, not changed.
    if (sameFile && now.digest.isEmpty() && !before.digest.isEmpty() && before.size == now.size && before.modified == now.modified)
        return FileChange::BecameUnreadable;
    return sameFile ? FileChange::Changed : FileChange::OtherFile;
}

bool changeNeedsQuestion(FileChange change)
{
    // A write-protected file is refused by the save itself (SaveStrategy::Refuse), which says
    // why: a question whose はい could never be carried out is not asked.
    return change != FileChange::None && change != FileChange::AttributesChanged && change != FileChange::SameBytes
           && change != FileChange::BecameWriteProtected;
}

} // namespace datafile
