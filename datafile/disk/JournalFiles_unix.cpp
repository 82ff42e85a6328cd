/*
 * Does the disk steps of the in-place write on Unix through open descriptors instead of paths.
 * writeDurably, removeDurably and renameDurably open the folder with openOwnFolder() and name
 * files relative to that descriptor, so a folder put in its place after the check is not the one
 * changed. overwrite works from the descriptor DataFolder holds. Both writers send their bytes
 * through writeAll, and a changed name counts as done once the folder is synced too.
 */
#include "datafile/disk/JournalFiles.h"

#include "datafile/disk/DataFolder.h"
#include "datafile/disk/FileStamp.h"
#include "datafile/disk/PrivateFolder.h"
#include "datafile/disk/WriteInPieces.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace datafile {

namespace {

// Closes the descriptor at the end of the scope, keeping errno.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        errno = error;
    }
};

// write may take fewer bytes than asked, so done moves on by what it took: of 10 bytes, takes of 4
// and 6 move it 0, 4, 10.
int writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qsizetype piece = std::min(WritePiece, bytes.size() - done);
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(piece));
        // Interrupted before a byte was taken: done has not moved, so the same piece is tried
        // again.
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of nothing sets no errno, and trying again could loop for ever, so it becomes
        // EIO.
        if (wrote <= 0)
            return wrote < 0 ? errno : EIO;
        done += wrote;
    }
    return 0;
}

int writeAll(int fd, const FileBytes &bytes)
{
    for (const QByteArrayView piece : bytes.pieces()) {
        if (const int error = writeAll(fd, piece))
            return error;
    }
    return 0;
}

int syncFolderAt(int fd)
{
    // Some file systems cannot sync a folder at all; that is no failure.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    return 0;
}

// unsigned(-1) stands for an owner that could not be read; status is filled only when the call
// succeeds.
unsigned int ownerOfFile(const QString &path, struct stat &status)
{
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? unsigned(status.st_uid) : unsigned(-1);
}

} // namespace

int writeDurably(const QString &folder, const QString &name, const QString &partName, const FileBytes &bytes, const QString &ownerOf)
{
    struct stat owner;
    const unsigned int ownerUid = ownerOfFile(ownerOf, owner);
    const Descriptor dir{openOwnFolder(folder)};
    if (dir.fd < 0)
        return errno;
    const QByteArray part = QFile::encodeName(partName);
    ::unlinkat(dir.fd, part.constData(), 0); // what a killed write left, in this user's own folder
    // If the unlink failed and the name is still taken, O_EXCL makes this fail rather than write
    // into that file.
    const Descriptor copy{::openat(dir.fd, part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (copy.fd < 0)
        return errno;
    int error = 0;
    if (::geteuid() == 0 && ownerUid != unsigned(-1) && ownerUid != 0 && ::fchown(copy.fd, owner.st_uid, owner.st_gid) != 0)
        error = errno;
    if (error == 0)
        error = writeAll(copy.fd, bytes);
    // Synced before the rename, or a power cut could leave name on a file whose bytes never
    // reached the disk.
    if (error == 0 && ::fsync(copy.fd) != 0)
        error = errno;
    if (error == 0 && ::renameat(dir.fd, part.constData(), dir.fd, QFile::encodeName(name).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(dir.fd, part.constData(), 0);
        return error;
    }
    return syncFolderAt(dir.fd);
}

int removeDurably(const QString &folder, const QString &name)
{
    const Descriptor dir{openOwnFolder(folder)};
    if (dir.fd < 0)
        return errno;
    // A file already gone is success, and leaves no change of the folder to sync.
    if (::unlinkat(dir.fd, QFile::encodeName(name).constData(), 0) != 0)
        return errno == ENOENT ? 0 : errno;
    return syncFolderAt(dir.fd);
}

int renameDurably(const QString &folder, const QString &from, const QString &to)
{
    const Descriptor dir{openOwnFolder(folder)};
    if (dir.fd < 0)
        return errno;
    const QByteArray target = QFile::encodeName(to);
    struct stat there;
    // renameat would silently replace the target, so it is looked for first; with links not
    // followed, a dangling link counts as there too.
    if (::fstatat(dir.fd, target.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (::renameat(dir.fd, QFile::encodeName(from).constData(), dir.fd, target.constData()) != 0)
        return errno;
    return syncFolderAt(dir.fd);
}

int overwrite(const DataFolder &folder, const QString &name, const FileStamp &expected, const FileBytes &bytes, bool &opened, bool &other,
              bool &touched)
{
    // Not QFile's WriteOnly, which empties the file at the open; never through a link.
    const Descriptor file{::openat(folder.fd(), QFile::encodeName(name).constData(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC)};
    struct stat status;
    // ELOOP is how O_NOFOLLOW reports a link. Otherwise device, inode and change time must all
    // match, the time in nanoseconds: 2 s and 5 ns make 2000000005. Without a known stamp nothing
    // is compared.
    other = file.fd < 0 ? errno == ELOOP
                        : expected.known
                              && (::fstat(file.fd, &status) != 0 || quint64(status.st_dev) != expected.device
                                  || quint64(status.st_ino) != expected.inode
                                  || qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec != expected.changed);
    opened = file.fd >= 0 && !other;
    touched = false;
    if (!opened)
        return other ? ELOOP : errno;
    if (const int error = writeAll(file.fd, bytes)) {
        touched = ::lseek(file.fd, 0, SEEK_CUR) != 0; // each byte written moved the offset
        return error;
    }
    touched = true;
    // The cut comes after the bytes: 80 new ones over an old 100 leave 20 old ones at the end
    // until here.
    if (::ftruncate(file.fd, off_t(bytes.size())) != 0 || ::fsync(file.fd) != 0)
        return errno;
    return 0;
}

} // namespace datafile
