#pragma once
// What the fault shim's parts share: the next library's calls, and what is watched.
#include <dlfcn.h>

namespace shim {

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// A path containing NADARIMU_FAULT_PATH, or a descriptor opened through one.
bool watchedPath(const char *path);
bool watchedFd(int fd);

} // namespace shim
