/*
 * Numbers the watched write-type calls and keeps a log of them. A wrapper calls before() ahead of
 * the real call and, if that returned true, passes the fields and the result to log() afterwards.
 * The other functions turn descriptors, paths and data into such fields, with "-" where there is
 * nothing to tell. One lock guards the call count, the armed flag and the paths remembered by
 * descriptor.
 */
#include "CrashLog.h"
#include "Shim.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace crashlog {

namespace {

std::mutex g_lock;
long g_calls = 0;
bool g_armed = false;

const char *env(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::map<int, std::string> &paths()
{
    // Built at first use, so a call made during static initialization finds the map ready.
    static std::map<int, std::string> byFd;
    return byFd;
}

} // namespace

bool before(bool watched)
{
    const char *arm = env("NADARIMU_CRASH_ARM");
    if (!watched || !arm)
        return false;
    const int saved = errno;
    const std::lock_guard<std::mutex> hold(g_lock);
    // Once the file has been seen, counting goes on even if it is removed. errno is restored
    // because access() sets it while the file is missing.
    if (!g_armed)
        g_armed = ::access(arm, F_OK) == 0;
    errno = saved;
    if (!g_armed)
        return false;
    // The first call is number 1. With NADARIMU_CRASH_AT=3, two calls go ahead and the third dies
    // below, neither made nor logged.
    ++g_calls;
    const char *at = env("NADARIMU_CRASH_AT");
    if (at && std::atol(at) == g_calls)
        ::kill(::getpid(), SIGKILL);
    return true;
}

void log(std::vector<std::string> fields, long ret, int error)
{
    const char *file = env("NADARIMU_CRASH_LOG");
    if (!file)
        return;
    fields.push_back(std::to_string(ret));
    // errno has a meaning only after a failure, so a success logs 0.
    fields.push_back(std::to_string(ret < 0 ? error : 0));
    std::string line;
    for (const std::string &field : fields)
        line += (line.empty() ? "" : "\t") + field;
    line += '\n';
    const int saved = errno;
    // The real calls, so that writing the log is not itself counted and logged.
    const int fd = shim::real<int (*)(const char *, int, ...)>("open")(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        (void)shim::real<ssize_t (*)(int, const void *, size_t)>("write")(fd, line.data(), line.size());
        shim::real<int (*)(int)>("close")(fd);
    }
    errno = saved;
}

std::string inodeOf(int fd)
{
    struct stat status;
    return ::fstat(fd, &status) == 0 ? std::to_string(status.st_ino) : "-";
}

namespace {

std::string described(const struct stat &status)
{
    // Permission bits only, in decimal: 0644 gives 420.
    return std::to_string(status.st_ino) + ':' + std::to_string(status.st_mode & 07777) + ':' + std::to_string(status.st_uid) + ':'
           + std::to_string(status.st_gid);
}

} // namespace

std::string nodeOf(int fd)
{
    struct stat status;
    return ::fstat(fd, &status) == 0 ? described(status) : "-";
}

std::string nodeAt(const std::string &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 ? described(status) : "-";
}

namespace {

// The folder's own path, as the system has it: also for one opened unwatched.
std::string folderOf(int dirfd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    char folder[4096];
    const ssize_t size = shim::real<ssize_t (*)(const char *, char *, size_t)>("readlink")(link, folder, sizeof folder - 1);
    // readlink adds no terminating zero, so its result sets the length.
    return size > 0 ? std::string(folder, size_t(size)) : pathOf(dirfd);
}

} // namespace

std::string pathAt(int dirfd, const char *path)
{
    if (!path)
        return "-";
    // A name reached through a held folder's descriptor (the lock's) is logged at the folder's path.
    int held = -1, consumed = 0;
    // For "/proc/self/fd/7/lock", held is 7 and consumed 16, which leaves "lock". Without the
    // slash after the number, consumed stays 0 and the path is returned below as it is.
    if (std::sscanf(path, "/proc/self/fd/%d/%n", &held, &consumed) == 1 && consumed > 0)
        return folderOf(held) + '/' + (path + consumed);
    if (path[0] == '/')
        return path;
    std::string base;
    if (dirfd == AT_FDCWD) {
        char cwd[4096];
        base = ::getcwd(cwd, sizeof cwd) ? cwd : "";
    } else {
        base = folderOf(dirfd);
    }
    return base + '/' + path;
}

std::string hex(const void *data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2 + 1);
    for (size_t i = 0; i < size; ++i) {
        const unsigned char byte = static_cast<const unsigned char *>(data)[i];
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text.empty() ? "-" : text;
}

void rememberPath(int fd, const std::string &path)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    // Descriptor numbers are reused: a later watched open replaces the old path.
    paths()[fd] = path;
}

std::string pathOf(int fd)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    const auto found = paths().find(fd);
    return found == paths().end() ? "-" : found->second;
}

} // namespace crashlog
