#!/usr/bin/env bash
# build-uchardet-windows.sh: cross-builds uchardet (static, mingw) from Debian's own source into
# the user's cache folder, once per version and compiler. Prints the installed folder last.
set -euo pipefail

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
base=${XDG_CACHE_HOME:-$HOME/.cache}/nadarimu
mkdir -p "$base"
base=$(cd "$base" && pwd -P)

version=$(apt-cache policy libuchardet-dev | awk '/Candidate:/ { print $2 }')
mingw_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
key=$(printf '%s_%s' "$version" "$mingw_version" | tr -c 'A-Za-z0-9._\n-' '_')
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
# The Qt build's private apt state holds deb-src entries for this machine's Debian; made the
# same way here when it is gone.
qt_apt=$(find "$base" -maxdepth 3 -type d -path '*qt-windows-work-*/apt' | head -n 1)
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts"
if [ -n "$qt_apt" ] && [ -s "$qt_apt/deb-src.sources" ]; then
  cp "$qt_apt/deb-src.sources" "$work/apt/parts/deb-src.sources"
else
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" "$codename" >"$work/apt/parts/deb-src.sources"
fi
: >"$work/apt/deb-src.list"
apt_private=(
  -o Dir::Etc::SourceList="$work/apt/deb-src.list" -o Dir::Etc::SourceParts="$work/apt/parts"
  -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o Debug::NoLocking=1
)
[ "$(id -u)" -ne 0 ] || apt_private+=(-o APT::Sandbox::User=root)
apt-get "${apt_private[@]}" update -qq
(cd "$work/src" && apt-get "${apt_private[@]}" source -qq "uchardet=$version")
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'uchardet-*' | head -n 1)
[ -n "$src" ] || { echo "build-uchardet-windows: apt-get source gave no uchardet folder" >&2; exit 1; }

printf '%s\n' 'set(CMAKE_SYSTEM_NAME Windows)' 'set(CMAKE_SYSTEM_PROCESSOR x86_64)' 'set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)' \
  'set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)' 'set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)' >"$work/mingw.cmake"
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_BINARY=OFF -DBUILD_STATIC=ON -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/configure.log" 2>&1 ||
  { tail -n 40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }
mkdir -p "$prefix/licenses"
cp "$src/COPYING" "$prefix/licenses/uchardet-COPYING" 2>/dev/null || true
[ -f "$src/debian/copyright" ] && cp "$src/debian/copyright" "$prefix/licenses/uchardet-debian-copyright"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
