#!/usr/bin/env bash
# build-uchardet-windows.sh: cross-builds uchardet (static, mingw) from Debian's own source into
# the user's cache folder, once per version and compiler. Prints the installed folder, and
# nothing else, on its output. The folder keeps Debian's source package (source/) and the
# licence texts (licenses/) that the Windows package ships, as uchardet is linked into the exe.
# The source comes through scripts/debian-source.sh ($NADARIMU_DEBIAN_SOURCES with no network).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
base=${XDG_CACHE_HOME:-$HOME/.cache}/nadarimu
mkdir -p "$base"
base=$(cd "$base" && pwd -P)
fail() { echo "build-uchardet-windows: $*" >&2; exit 1; }

# The version of the library the Linux build uses: the same detector on both systems.
version=$(dpkg-query -W -f='${Version}' libuchardet-dev) || fail "libuchardet-dev is not installed (make deps)"
mingw_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
# As for Qt: the build folder mapped out of the library, no time stamp (v2 of the options).
key=$(printf '%s_%s_v2' "$version" "$mingw_version" | tr -c 'A-Za-z0-9._\n-' '_')
prefix=$base/uchardet-windows-$key

exec 9>"$base/uchardet-windows.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$base/uchardet-windows-work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/src"
src=$(bash "$here/debian-source.sh" uchardet "$version" "$work/src" --unpack)

printf '%s\n' 'set(CMAKE_SYSTEM_NAME Windows)' 'set(CMAKE_SYSTEM_PROCESSOR x86_64)' 'set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)' \
  'set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)' 'set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)' >"$work/mingw.cmake"
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_C_FLAGS=-ffile-prefix-map=$work=/uchardet" "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$work=/uchardet" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_BINARY=OFF -DBUILD_STATIC=ON -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/configure.log" 2>&1 ||
  { tail -n 40 "$work/configure.log" >&2; fail "configuring failed"; }
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; fail "the build failed"; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; fail "the install failed"; }
mkdir -p "$prefix/licenses" "$prefix/source"
cp "$src/debian/copyright" "$prefix/licenses/uchardet-copyright" || fail "the source has no debian/copyright"
find "$work/src" -maxdepth 1 -type f -name 'uchardet_*' -exec cp {} "$prefix/source/" \;
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
