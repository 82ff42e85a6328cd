/*
 * Takes a snapshot of a file's metadata and tells whether two such snapshots describe the same
 * unaltered file. FileStamp::of() fills a stamp from one stat() call. changeSince() first sets
 * aside stamps that tell nothing, then compares presence, and only then the remaining members.
 */
#include "datafile/FileStamp.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif

namespace datafile {

#ifdef Q_OS_UNIX
namespace {

qint64 nanoseconds(const timespec &time)
{
    // Widened before multiplying, so that the product is computed in 64 bits; 2 s and 5 ns give
    // 2000000005.
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

#ifdef Q_OS_DARWIN
const timespec &modifiedAt(const struct stat &st)
{
    return st.st_mtimespec;
}
const timespec &changedAt(const struct stat &st)
{
    return st.st_ctimespec;
}
#else
const timespec &modifiedAt(const struct stat &st)
{
    return st.st_mtim;
}
const timespec &changedAt(const struct stat &st)
{
    return st.st_ctim;
}
#endif

} // namespace

FileStamp FileStamp::of(const QString &path)
{
    FileStamp stamp;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        stamp.known = errno == ENOENT || errno == ENOTDIR; // plainly absent
        return stamp;
    }
    stamp.known = true;
    stamp.exists = S_ISREG(st.st_mode);
    // Size, times and identity stay 0 for anything but a regular file, so two stamps of an absent
    // file compare equal and changeSince() reports None.
    if (!stamp.exists)
        return stamp;
    stamp.size = st.st_size;
    stamp.modified = nanoseconds(modifiedAt(st));
    stamp.changed = nanoseconds(changedAt(st));
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    return stamp;
}
#endif

bool operator==(const FileStamp &a, const FileStamp &b)
{
    return a.known == b.known && a.exists == b.exists && a.size == b.size && a.modified == b.modified && a.changed == b.changed
           && a.device == b.device && a.inode == b.inode;
}

FileChange changeSince(const FileStamp &before, const FileStamp &now)
{
    if (!before.known || !now.known)
        return FileChange::None; // a save that cannot reach the file says so itself
    if (before.exists != now.exists)
        return now.exists ? FileChange::Appeared : FileChange::Removed;
    return before == now ? FileChange::None : FileChange::Changed;
}

} // namespace datafile
