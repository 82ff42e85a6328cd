// The write-type calls that only the crash-state test watches: each is a point to die at,
// and each one made is logged for the replay. The fault list does not touch them.
#include "CrashLog.h"
#include "Shim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

using shim::real;

namespace {

std::string number(long long value)
{
    return std::to_string(value);
}

// Makes the call and logs it when it counted: fields, then its result.
template <typename Call>
auto logged(bool watched, std::initializer_list<std::string> fields, Call call)
{
    // before() comes first because it may kill the process here, with the real call not made. The
    // fields were built earlier, as arguments, so they describe the file as it was before the
    // call.
    const bool counted = crashlog::before(watched);
    const auto done = call();
    if (counted)
        crashlog::log(fields, long(done), errno);
    return done;
}

// A relative name is matched by its absolute path: the name alone may lack the watched text while
// its folder has it.
bool watchedAt(int dirfd, const char *path)
{
    return shim::watchedPath(crashlog::pathAt(dirfd, path).c_str());
}

} // namespace

extern "C" {

int ftruncate(int fd, off_t length)
{
    return logged(shim::watchedFd(fd), {"truncate", crashlog::inodeOf(fd), number(length)},
                  [&] { return real<int (*)(int, off_t)>("ftruncate")(fd, length); });
}

int ftruncate64(int fd, off64_t length)
{
    // Logged under the same name as ftruncate, so the log has one form for both.
    return logged(shim::watchedFd(fd), {"truncate", crashlog::inodeOf(fd), number(length)},
                  [&] { return real<int (*)(int, off64_t)>("ftruncate64")(fd, length); });
}

int fdatasync(int fd)
{
    // The log does not tell fdatasync from fsync on a file.
    return logged(shim::watchedFd(fd), {"fsync", crashlog::inodeOf(fd)}, [&] { return real<int (*)(int)>("fdatasync")(fd); });
}

// Does not use logged(), because the data field depends on the result: only the bytes really
// written are logged. If 10 are asked for and 4 written, the field has 8 hex digits; a failed call
// gives "-".
ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    const bool counted = crashlog::before(shim::watchedFd(fd));
    const ssize_t written = real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite")(fd, data, size, offset);
    if (counted)
        crashlog::log({"write", crashlog::inodeOf(fd), number(offset), crashlog::hex(data, written > 0 ? size_t(written) : 0)}, written,
                      errno);
    return written;
}

ssize_t pwrite64(int fd, const void *data, size_t size, off64_t offset)
{
    return pwrite(fd, data, size, offset);
}

int unlinkat(int dirfd, const char *path, int flags)
{
    const std::string absolute = crashlog::pathAt(dirfd, path);
    // The flag picks the name: AT_REMOVEDIR, which rmdir() passes, gives "rmdir", and the 0 from
    // unlink() gives "unlink".
    return logged(watchedAt(dirfd, path), {(flags & AT_REMOVEDIR) ? "rmdir" : "unlink", absolute},
                  [&] { return real<int (*)(int, const char *, int)>("unlinkat")(dirfd, path, flags); });
}

int unlink(const char *path)
{
    return unlinkat(AT_FDCWD, path, 0);
}

int rmdir(const char *path)
{
    return unlinkat(AT_FDCWD, path, AT_REMOVEDIR);
}

int mkdirat(int dirfd, const char *path, mode_t mode)
{
    const std::string absolute = crashlog::pathAt(dirfd, path);
    const bool counted = crashlog::before(watchedAt(dirfd, path));
    const int done = real<int (*)(int, const char *, mode_t)>("mkdirat")(dirfd, path, mode);
    // nodeAt() below runs lstat, which can change errno, so mkdirat's own value is kept for the
    // log and the caller.
    const int error = errno;
    // The new folder's node exists only after the call, so this can't be one of the fields given
    // to logged(). A failure logs "-": after EEXIST, nodeAt() would describe what was there
    // before.
    if (counted)
        crashlog::log({"mkdir", absolute, done == 0 ? crashlog::nodeAt(absolute) : "-"}, done, error);
    errno = error;
    return done;
}

int mkdir(const char *path, mode_t mode)
{
    return mkdirat(AT_FDCWD, path, mode);
}

int fchmod(int fd, mode_t mode)
{
    // The mode is logged in decimal: 0644 becomes 420.
    return logged(shim::watchedFd(fd), {"chmod", crashlog::inodeOf(fd), number(mode)},
                  [&] { return real<int (*)(int, mode_t)>("fchmod")(fd, mode); });
}

int fchmodat(int dirfd, const char *path, mode_t mode, int flags)
{
    return logged(watchedAt(dirfd, path), {"chmodpath", crashlog::pathAt(dirfd, path), number(mode)},
                  [&] { return real<int (*)(int, const char *, mode_t, int)>("fchmodat")(dirfd, path, mode, flags); });
}

int chmod(const char *path, mode_t mode)
{
    return fchmodat(AT_FDCWD, path, mode, 0);
}

int fchownat(int dirfd, const char *path, uid_t owner, gid_t group, int flags)
{
    // An id of -1 leaves that owner or group as it is; uid_t and gid_t are unsigned, so with a
    // 64-bit long it is logged as 4294967295.
    return logged(watchedAt(dirfd, path), {"chownpath", crashlog::pathAt(dirfd, path), number(long(owner)), number(long(group))},
                  [&] { return real<int (*)(int, const char *, uid_t, gid_t, int)>("fchownat")(dirfd, path, owner, group, flags); });
}

int chown(const char *path, uid_t owner, gid_t group)
{
    return fchownat(AT_FDCWD, path, owner, group, 0);
}

int lchown(const char *path, uid_t owner, gid_t group)
{
    // With this flag a symbolic link itself is changed; chown() passes 0 and follows it.
    return fchownat(AT_FDCWD, path, owner, group, AT_SYMLINK_NOFOLLOW);
}

// Extended attributes (ACLs among them) are counted as points to die at; the replay keeps
// the ones the file had.
int fsetxattr(int fd, const char *name, const void *value, size_t size, int flags)
{
    // Only the attribute's name is logged, not its value.
    return logged(shim::watchedFd(fd), {"xattr", crashlog::inodeOf(fd), name},
                  [&] { return real<int (*)(int, const char *, const void *, size_t, int)>("fsetxattr")(fd, name, value, size, flags); });
}

int setxattr(const char *path, const char *name, const void *value, size_t size, int flags)
{
    return logged(shim::watchedPath(path), {"xattrpath", path, name}, [&] {
        return real<int (*)(const char *, const char *, const void *, size_t, int)>("setxattr")(path, name, value, size, flags);
    });
}

} // extern "C"
