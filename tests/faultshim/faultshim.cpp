// A preloaded library that makes chosen system calls of a save fail, for the fault tests.
//
//   NADARIMU_FAULT_PATH   only calls on paths containing this text (and on files opened
//                         through such paths) are watched
//   NADARIMU_FAULTS       comma-separated CALL:N:ERRNO or CALL:N+:ERRNO; the Nth watched
//                         CALL fails with ERRNO (N+: the Nth and every later one). CALL is
//                         stat, create (a new file: O_EXCL or O_TMPFILE), openfolder (a
//                         folder opened), openpath (O_PATH), open (any other open), write, fsync (a file), fsyncdir (a folder), rename, link,
//                         fchown. The counts start again whenever this variable changes.
//   NADARIMU_FAULT_WRITE_MAX  at most this many bytes per watched write, so that a save
//                         takes several writes
//   NADARIMU_FAULT_REPORT a file to which each fault that fires appends its CALL:N:ERRNO
//                         line, for scripts to see that their fault really happened
//   NADARIMU_PAUSE_FILE   with ERRNO PAUSE (open and openfolder only), the call is made and
//                         then the process makes FILE.paused and waits while FILE exists:
//                         another user's process acts at that very point, a race made sure
//
// A test in the same process may instead call nadarimu_faultshim_set() (found with dlsym),
// which also stops the shim reading the environment while the test's threads change it, and
// ask nadarimu_faultshim_unfired() whether each fault of the list has fired.
//
// Qt's and fontconfig's threads open and stat files while a test changes the faults, so
// the fault list is only read and written under a lock.
#include "CrashLog.h"
#include "Shim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using shim::real;

struct Fault {
    std::string item; // as written in the list, for the report
    std::string call;
    long nth = 0;
    bool andLater = false;
    int error = 0;
    long seen = 0;
    long fired = 0;
};

// NOERROR: the call fails and leaves errno 0, for the save's way with a failure nobody explains.
// PAUSE: not an error; the call is made, then the process waits (NADARIMU_PAUSE_FILE).
constexpr int Pause = -1;

const struct {
    const char *name;
    int value;
} Errors[] = {
    {"PAUSE", Pause},   {"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EDQUOT", EDQUOT},   {"EROFS", EROFS},
    {"EACCES", EACCES}, {"EPERM", EPERM},   {"EFBIG", EFBIG},   {"ENXIO", ENXIO},     {"ENOENT", ENOENT},
    {"ENODEV", ENODEV}, {"EINVAL", EINVAL}, {"EISDIR", EISDIR}, {"ETXTBSY", ETXTBSY}, {"ENOMEDIUM", ENOMEDIUM},
    {"NOERROR", 0},
};

std::vector<Fault> parse(const std::string &list)
{
    std::vector<Fault> faults;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string item = list.substr(start, end - start);
        start = end + 1;
        const size_t a = item.find(':');
        const size_t b = item.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        Fault fault;
        fault.item = item;
        fault.call = item.substr(0, a);
        const std::string nth = item.substr(a + 1, b - a - 1);
        fault.nth = std::atol(nth.c_str());
        fault.andLater = !nth.empty() && nth.back() == '+';
        const std::string error = item.substr(b + 1);
        bool known = false;
        for (const auto &e : Errors) {
            if (error == e.name) {
                fault.error = e.value;
                known = true;
            }
        }
        if (!known)
            std::fprintf(stderr, "faultshim: unknown error %s\n", error.c_str());
        faults.push_back(fault);
    }
    return faults;
}

// What is watched and what fails. Only touched with the lock held.
struct Settings {
    bool setByCall = false;
    std::string path;
    std::string list;
    long writeMax = 0;
    std::vector<Fault> faults;
};

std::mutex g_lock;

Settings &settings()
{
    static Settings s;
    return s;
}

std::string fromEnvironment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// With the lock held: the settings as the environment gives them now.
Settings &current()
{
    Settings &s = settings();
    if (s.setByCall)
        return s;
    s.path = fromEnvironment("NADARIMU_FAULT_PATH");
    s.writeMax = std::atol(fromEnvironment("NADARIMU_FAULT_WRITE_MAX").c_str());
    const std::string list = fromEnvironment("NADARIMU_FAULTS");
    if (list != s.list) {
        s.list = list;
        s.faults = parse(list);
    }
    return s;
}

bool watchedPath(const char *path)
{
    if (!path)
        return false;
    const std::lock_guard<std::mutex> hold(g_lock);
    const std::string &watch = current().path;
    return !watch.empty() && std::strstr(path, watch.c_str());
}

long writeMax()
{
    const std::lock_guard<std::mutex> hold(g_lock);
    return current().writeMax;
}

// Appends a fired fault to the report file; the real calls, so that nothing here is watched.
void report(const std::string &item)
{
    const char *file = std::getenv("NADARIMU_FAULT_REPORT");
    if (!file || !*file)
        return;
    const int fd = real<int (*)(const char *, int, ...)>("open")(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string line = item + '\n';
    (void)real<ssize_t (*)(int, const void *, size_t)>("write")(fd, line.data(), line.size());
    real<int (*)(int)>("close")(fd);
}

// Whether this call is to fail, and with which errno (0 for none at all).
bool faultFor(const char *call, int &error)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    for (Fault &fault : current().faults) {
        if (fault.call != call)
            continue;
        ++fault.seen;
        if (fault.seen == fault.nth || (fault.andLater && fault.seen > fault.nth)) {
            ++fault.fired;
            report(fault.item);
            error = fault.error;
            return true;
        }
    }
    return false;
}

// The descriptors opened through a watched path. Most are below LowFds and are kept without a
// lock; a process with many files open gets higher ones, which are kept in a set.
constexpr int LowFds = 4096;
std::atomic<bool> g_lowFds[LowFds];
std::mutex g_highLock;

std::set<int> &highFds()
{
    static std::set<int> fds;
    return fds;
}

void setWatchedFd(int fd, bool watched)
{
    if (fd < 0)
        return;
    if (fd < LowFds) {
        g_lowFds[fd].store(watched, std::memory_order_relaxed);
        return;
    }
    const std::lock_guard<std::mutex> hold(g_highLock);
    if (watched)
        highFds().insert(fd);
    else
        highFds().erase(fd);
}

bool watchedFd(int fd)
{
    if (fd < 0)
        return false;
    if (fd < LowFds)
        return g_lowFds[fd].load(std::memory_order_relaxed);
    const std::lock_guard<std::mutex> hold(g_highLock);
    return highFds().count(fd) != 0;
}

bool createsFile(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE || (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
}

// Fails a watched call when a fault says so: sets errno and returns true.
bool injected(bool watched, const char *call)
{
    int error = 0;
    if (!watched || !faultFor(call, error) || error == Pause)
        return false;
    errno = error;
    return true;
}

// Says that the process waits, then waits while the pause file is there (at most 60 s).
void pauseHere()
{
    const std::string file = fromEnvironment("NADARIMU_PAUSE_FILE");
    if (file.empty())
        return;
    const int saved = errno;
    const int fd = real<int (*)(const char *, int, ...)>("open")((file + ".paused").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        real<int (*)(int)>("close")(fd);
    for (int waited = 0; waited < 6000 && ::access(file.c_str(), F_OK) == 0; ++waited)
        ::usleep(10000);
    errno = saved;
}

// Opens path with the real call named name, unless a fault fails it; watches the descriptor
// when the path is watched.
bool opensForWriting(int flags)
{
    return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// Opens path (absolute: the path made absolute) with open, unless a fault fails it; watches
// the descriptor when the path is watched.
template <typename Open>
int openWatched(const char *path, const std::string &absolute, int flags, Open open)
{
    const bool watched = watchedPath(path) || watchedPath(absolute.c_str());
    const bool logged = opensForWriting(flags) && crashlog::before(watched);
    struct stat status;
    const bool existed = logged && (flags & O_TMPFILE) != O_TMPFILE && ::lstat(absolute.c_str(), &status) == 0;
    // A folder opened (to sync it, or to open the file relative to it) is a call of its own.
    const char *call = createsFile(flags)           ? "create"
                       : (flags & O_DIRECTORY) != 0 ? "openfolder"
                       : (flags & O_PATH) == O_PATH ? "openpath"
                                                    : "open";
    int fault = 0;
    const bool fires = watched && faultFor(call, fault);
    if (fires && fault != Pause) {
        errno = fault;
        return -1;
    }
    const int fd = open();
    if (fires && fault == Pause)
        pauseHere();
    const int error = errno;
    if (fd >= 0)
        setWatchedFd(fd, watched);
    if (fd >= 0 && watched)
        crashlog::rememberPath(fd, absolute);
    if (logged)
        crashlog::log({"open", absolute, std::to_string(flags), existed ? "1" : "0", fd >= 0 ? crashlog::nodeOf(fd) : "-"}, fd, error);
    errno = error;
    return fd;
}

int openPath(const char *name, const char *path, int flags, mode_t mode)
{
    return openWatched(path, crashlog::pathAt(AT_FDCWD, path), flags,
                       [&] { return real<int (*)(const char *, int, mode_t)>(name)(path, flags, mode); });
}

int openAt(const char *name, int dirfd, const char *path, int flags, mode_t mode)
{
    return openWatched(path, crashlog::pathAt(dirfd, path), flags,
                       [&] { return real<int (*)(int, const char *, int, mode_t)>(name)(dirfd, path, flags, mode); });
}

mode_t modeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

} // namespace

bool shim::watchedPath(const char *path)
{
    return ::watchedPath(path);
}

bool shim::watchedFd(int fd)
{
    return ::watchedFd(fd);
}

extern "C" {

int nadarimu_faultshim_loaded = 1;

// Watches paths containing path and fails calls as faults says (the syntax of NADARIMU_FAULTS);
// the counts start again. Until it is called with two null pointers, which goes back to the
// environment, the environment is not read.
void nadarimu_faultshim_set(const char *path, const char *faults, long writeMax)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    Settings &s = settings();
    s.setByCall = path || faults;
    s.path = path ? path : "";
    s.list = faults ? faults : "";
    s.faults = parse(s.list);
    s.writeMax = writeMax;
}

// How many faults have fired since the list was last set.
long nadarimu_faultshim_fired(void)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    long fired = 0;
    for (const Fault &fault : current().faults)
        fired += fault.fired;
    return fired;
}

// How many faults of the list have not fired yet.
long nadarimu_faultshim_unfired(void)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    long unfired = 0;
    for (const Fault &fault : current().faults)
        unfired += fault.fired == 0;
    return unfired;
}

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
    setWatchedFd(fd, false);
    return real<int (*)(int)>("close")(fd);
}

ssize_t write(int fd, const void *data, size_t size)
{
    const bool watched = watchedFd(fd);
    const bool logged = crashlog::before(watched);
    if (watched) {
        if (injected(true, "write"))
            return -1;
        const long limit = writeMax();
        if (limit > 0 && size > size_t(limit))
            size = size_t(limit);
    }
    const off_t offset = logged ? ::lseek(fd, 0, SEEK_CUR) : 0;
    const ssize_t written = real<ssize_t (*)(int, const void *, size_t)>("write")(fd, data, size);
    if (logged)
        crashlog::log({"write", crashlog::inodeOf(fd), std::to_string(offset), crashlog::hex(data, written > 0 ? size_t(written) : 0)},
                      written, errno);
    return written;
}

int fsync(int fd)
{
    const bool watched = watchedFd(fd);
    const bool logged = crashlog::before(watched);
    struct stat status;
    const bool folder = watched && fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    if (watched && injected(true, folder ? "fsyncdir" : "fsync"))
        return -1;
    const int done = real<int (*)(int)>("fsync")(fd);
    if (logged)
        crashlog::log({folder ? "fsyncdir" : "fsync", folder ? crashlog::pathOf(fd) : crashlog::inodeOf(fd)}, done, errno);
    return done;
}

int fchown(int fd, uid_t owner, gid_t group)
{
    const bool logged = crashlog::before(watchedFd(fd));
    if (injected(watchedFd(fd), "fchown"))
        return -1;
    const int done = real<int (*)(int, uid_t, gid_t)>("fchown")(fd, owner, group);
    if (logged)
        crashlog::log({"chown", crashlog::inodeOf(fd), std::to_string(long(owner)), std::to_string(long(group))}, done, errno);
    return done;
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    const std::string source = crashlog::pathAt(fromDir, from);
    const std::string target = crashlog::pathAt(toDir, to);
    const bool watched = watchedPath(source.c_str()) || watchedPath(target.c_str());
    const bool logged = crashlog::before(watched);
    if (injected(watched, "rename"))
        return -1;
    const int done = real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2")(fromDir, from, toDir, to, flags);
    if (logged)
        crashlog::log({"rename", source, target, std::to_string(flags)}, done, errno);
    return done;
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    return renameat2(fromDir, from, toDir, to, 0);
}

int rename(const char *from, const char *to)
{
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}

// A link from /proc/self/fd/N gives an unnamed file its name: logged by the file's inode.
int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    const std::string target = crashlog::pathAt(toDir, to);
    const bool logged = crashlog::before(watchedPath(target.c_str()));
    if (injected(watchedPath(target.c_str()), "link"))
        return -1;
    const int done = real<int (*)(int, const char *, int, const char *, int)>("linkat")(fromDir, from, toDir, to, flags);
    if (logged) {
        const std::string proc = "/proc/self/fd/";
        const std::string source = crashlog::pathAt(fromDir, from);
        const bool byFd = source.compare(0, proc.size(), proc) == 0;
        crashlog::log({"link", byFd ? "fd:" + crashlog::inodeOf(std::atoi(source.c_str() + proc.size())) : source, target}, done, errno);
    }
    return done;
}

int link(const char *from, const char *to)
{
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int stat(const char *path, struct stat *status)
{
    if (injected(watchedPath(path), "stat"))
        return -1;
    return real<int (*)(const char *, struct stat *)>("stat")(path, status);
}

} // extern "C"
