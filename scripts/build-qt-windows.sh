#!/usr/bin/env bash
# build-qt-windows.sh: cross-builds Qt for Windows (mingw, shared) from Debian's own qt6-base
# source into the user's cache folder, once per Qt version, compiler and option set.
# Prints the installed folder, and nothing else, on its output. Debian has no Qt for Windows, and
# the host's moc, rcc and uic are reused, so the host's Qt version is the one built. The source
# comes through scripts/debian-source.sh: from $NADARIMU_DEBIAN_SOURCES with no network, or
# with apt-get source.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
base=${XDG_CACHE_HOME:-$HOME/.cache}/nadarimu
mkdir -p "$base"
# Qt refuses to build under a path with a symbolic link in it.
base=$(cd "$base" && pwd -P)

bash "$here/install-deps.sh" windows >&2

# Only what the program and its tests use; the rest stays out, also to keep the build short.
# Debian's source has no src/3rdparty/wintab, hence no tablet events. Without OpenGL the
# windows platform plugin still builds its dynamic OpenGL switch, which then does not compile.
# FreeType is bundled for the offscreen platform that the tests run on.
options=(
  -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF
  -DFEATURE_dbus=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF -DFEATURE_jpeg=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF
  -DFEATURE_dynamicgl=OFF
  # The MIME database compressed by Qt's Perl script, whose gzip header holds no time; CMake's
  # archive writes the time of the build into Qt6Core.dll.
  -DQT_AVOID_CMAKE_ARCHIVING_API=ON
)
toolchain_text='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
'

# The same bytes from any folder at any time: the build folder mapped out of every file name
# the compiler writes (__FILE__ in Qt's warnings, debug information), and no time stamp in the
# PE headers. Part of the cache key through their description, as the folder is not known yet.
same_bytes_text='-ffile-prefix-map=WORK=/qt; -Wl,--no-insert-timestamp'

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
mingw_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
options_hash=$(printf '%s\n' "${options[@]}" "$toolchain_text" "$same_bytes_text" | sha256sum | cut -c1-12)
key=$(printf '%s_%s_%s' "$qt_version" "$mingw_version" "$options_hash" | tr -c 'A-Za-z0-9._\n-' '_')
prefix=$base/qt-windows-$key

# Two runs at once would build into the same folders: the second waits, then finds it done.
exec 9>"$base/qt-windows.lock"
flock 9

# The source that the package's notice points to, as Debian ships it: kept beside the build, also
# for a build made before the source was kept.
if [ -f "$prefix/.complete" ] && ! [ -f "$prefix/source/.complete" ]; then
  rm -rf "$prefix/source"
  bash "$here/debian-source.sh" qt6-base "$qt_version" "$prefix/source"
  touch "$prefix/source/.complete"
fi
if [ -f "$prefix/.complete" ]; then
  ln -sfn "$(basename "$prefix")" "$base/qt-windows-current"
  echo "$prefix"
  exit 0
fi

work=$base/qt-windows-work-$key
same_bytes=(
  "-DCMAKE_C_FLAGS=-ffile-prefix-map=$work=/qt" "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$work=/qt"
  -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp -DCMAKE_MODULE_LINKER_FLAGS=-Wl,--no-insert-timestamp
  -DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-insert-timestamp
)
rm -rf "$prefix"
# A build that was stopped goes on where it was: its source and build folders are kept.
if ! [ -f "$work/src/.unpacked" ]; then
  rm -rf "$work"
  mkdir -p "$work/src"
  start=$(date +%s)
  bash "$here/debian-source.sh" qt6-base "$qt_version" "$work/src" --unpack >/dev/null
  echo "build-qt-windows: source in $(($(date +%s) - start)) s" >&2
  touch "$work/src/.unpacked"
fi
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[ -n "$src" ] || { echo "build-qt-windows: no qt6-base folder in $work/src" >&2; exit 1; }

printf '%s' "$toolchain_text" >"$work/mingw.cmake"
start=$(date +%s)
cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" "${same_bytes[@]}" >"$work/configure.log" 2>&1 ||
  { tail -n 60 "$work/configure.log" >&2; exit 1; }
echo "build-qt-windows: configured in $(($(date +%s) - start)) s" >&2
start=$(date +%s)
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
  { grep -m 10 -A 4 -E 'FAILED:|error:' "$work/build.log" >&2 || tail -n 60 "$work/build.log" >&2; exit 1; }
echo "build-qt-windows: built in $(($(date +%s) - start)) s on $jobs jobs" >&2
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }
# The licence that the package ships beside the DLLs.
mkdir -p "$prefix/licenses"
cp "$src/LICENSES/LGPL-3.0-only.txt" "$src/LICENSES/GPL-3.0-only.txt" "$src/debian/copyright" "$prefix/licenses/" ||
  { echo "build-qt-windows: the Qt source lacks a licence text that the package ships" >&2; exit 1; }
mv "$prefix/licenses/copyright" "$prefix/licenses/debian-copyright"
printf '%s\n' "$qt_version" >"$prefix/debian-version"
# Qt's own toolchain file loads this one; the program's build names it, as the path Qt kept
# points into the work folder, which goes.
cp "$work/mingw.cmake" "$prefix/mingw.cmake"
mkdir -p "$prefix/source"
cp "$work/src"/qt6-base_*.dsc "$work/src"/qt6-base_*.orig.tar.* "$work/src"/qt6-base_*.debian.tar.* "$prefix/source/"
touch "$prefix/source/.complete"

touch "$prefix/.complete"
ln -sfn "$(basename "$prefix")" "$base/qt-windows-current"
rm -rf "$work"
echo "$prefix"
