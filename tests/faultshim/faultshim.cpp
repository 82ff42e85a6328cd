// A preloaded library that makes chosen system calls of a save fail, for the fault tests.
//
//   NADARIMU_FAULT_PATH   only calls on paths containing this text (and on files opened
//                         through such paths) are watched
//   NADARIMU_FAULTS       comma-separated CALL:N:ERRNO or CALL:N+:ERRNO; the Nth watched
//                         CALL fails with ERRNO (N+: the Nth and every later one). CALL is
//                         stat, create (a new file: O_EXCL or O_TMPFILE), open (any other
//                         open), write, fsync (a file), fsyncdir (a folder), rename, link,
//                         fchown. The counts start again whenever this variable changes.
//   NADARIMU_FAULT_WRITE_MAX  at most this many bytes per watched write, so that a save
//                         takes several writes
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Fault {
    std::string call;
    long nth = 0;
    bool andLater = false;
    int error = 0;
    long seen = 0;
};

const struct {
    const char *name;
    int value;
} Errors[] = {
    {"ENOSPC", ENOSPC}, {"EIO", EIO},     {"EDQUOT", EDQUOT}, {"EROFS", EROFS},   {"EACCES", EACCES}, {"EPERM", EPERM},
    {"EFBIG", EFBIG},   {"ENXIO", ENXIO}, {"ENOENT", ENOENT}, {"ENODEV", ENODEV}, {"EINVAL", EINVAL},
};

std::string g_spec;
std::vector<Fault> g_faults;
constexpr int MaxFd = 4096;
bool g_watchedFd[MaxFd];

void reload()
{
    const char *spec = std::getenv("NADARIMU_FAULTS");
    const std::string now = spec ? spec : "";
    if (now == g_spec)
        return;
    g_spec = now;
    g_faults.clear();
    size_t start = 0;
    while (start < now.size()) {
        size_t end = now.find(',', start);
        if (end == std::string::npos)
            end = now.size();
        const std::string item = now.substr(start, end - start);
        start = end + 1;
        const size_t a = item.find(':');
        const size_t b = item.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        Fault fault;
        fault.call = item.substr(0, a);
        const std::string nth = item.substr(a + 1, b - a - 1);
        fault.nth = std::atol(nth.c_str());
        fault.andLater = !nth.empty() && nth.back() == '+';
        const std::string error = item.substr(b + 1);
        for (const auto &e : Errors) {
            if (error == e.name)
                fault.error = e.value;
        }
        if (fault.error == 0)
            std::fprintf(stderr, "faultshim: unknown error %s\n", error.c_str());
        g_faults.push_back(fault);
    }
}

bool watchedPath(const char *path)
{
    const char *watch = std::getenv("NADARIMU_FAULT_PATH");
    return path && watch && *watch && std::strstr(path, watch);
}

bool watchedFd(int fd)
{
    return fd >= 0 && fd < MaxFd && g_watchedFd[fd];
}

// The errno this call is to fail with, or 0.
int faultFor(const char *call)
{
    reload();
    for (Fault &fault : g_faults) {
        if (fault.call != call)
            continue;
        ++fault.seen;
        if (fault.seen == fault.nth || (fault.andLater && fault.seen > fault.nth))
            return fault.error;
    }
    return 0;
}

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool createsFile(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE || (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
}

// Fails a watched call when a fault says so: sets errno and returns true.
bool injected(bool watched, const char *call)
{
    const int error = watched ? faultFor(call) : 0;
    if (error != 0)
        errno = error;
    return error != 0;
}

// Fails an open of a watched path when a fault says so (returns true); else watches the
// descriptor that the real open gives.
bool failOpen(const char *path, int flags)
{
    return injected(watchedPath(path), createsFile(flags) ? "create" : "open");
}

int watch(const char *path, int fd)
{
    if (fd >= 0 && fd < MaxFd)
        g_watchedFd[fd] = watchedPath(path);
    return fd;
}

int openPath(const char *name, const char *path, int flags, mode_t mode)
{
    if (failOpen(path, flags))
        return -1;
    return watch(path, real<int (*)(const char *, int, mode_t)>(name)(path, flags, mode));
}

int openAt(const char *name, int dirfd, const char *path, int flags, mode_t mode)
{
    if (failOpen(path, flags))
        return -1;
    return watch(path, real<int (*)(int, const char *, int, mode_t)>(name)(dirfd, path, flags, mode));
}

mode_t modeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

int nadarimu_faultshim_loaded = 1;

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openPath("open", path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openPath("open64", path, flags, mode);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openAt("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openAt("openat64", dirfd, path, flags, mode);
}

int close(int fd)
{
    if (fd >= 0 && fd < MaxFd)
        g_watchedFd[fd] = false;
    return real<int (*)(int)>("close")(fd);
}

ssize_t write(int fd, const void *data, size_t size)
{
    if (watchedFd(fd)) {
        if (injected(true, "write"))
            return -1;
        if (const char *max = std::getenv("NADARIMU_FAULT_WRITE_MAX")) {
            const size_t limit = size_t(std::atol(max));
            if (limit > 0 && size > limit)
                size = limit;
        }
    }
    return real<ssize_t (*)(int, const void *, size_t)>("write")(fd, data, size);
}

int fsync(int fd)
{
    if (watchedFd(fd)) {
        struct stat status;
        const bool folder = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
        if (injected(true, folder ? "fsyncdir" : "fsync"))
            return -1;
    }
    return real<int (*)(int)>("fsync")(fd);
}

int fchown(int fd, uid_t owner, gid_t group)
{
    if (injected(watchedFd(fd), "fchown"))
        return -1;
    return real<int (*)(int, uid_t, gid_t)>("fchown")(fd, owner, group);
}

int rename(const char *from, const char *to)
{
    if (injected(watchedPath(from) || watchedPath(to), "rename"))
        return -1;
    return real<int (*)(const char *, const char *)>("rename")(from, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    if (injected(watchedPath(from) || watchedPath(to), "rename"))
        return -1;
    return real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2")(fromDir, from, toDir, to, flags);
}

int link(const char *from, const char *to)
{
    if (injected(watchedPath(to), "link"))
        return -1;
    return real<int (*)(const char *, const char *)>("link")(from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    if (injected(watchedPath(to), "link"))
        return -1;
    return real<int (*)(int, const char *, int, const char *, int)>("linkat")(fromDir, from, toDir, to, flags);
}

int stat(const char *path, struct stat *status)
{
    if (injected(watchedPath(path), "stat"))
        return -1;
    return real<int (*)(const char *, struct stat *)>("stat")(path, status);
}

} // extern "C"
