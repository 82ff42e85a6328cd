#!/usr/bin/env bash
# build-qt-windows.sh: cross-builds Qt for Windows (mingw, shared) from Debian's own qt6-base
# source into the user's cache folder, once per Qt version, compiler and option set.
# Prints the installed folder on its last line. Debian has no Qt for Windows, and the host's
# moc, rcc and uic are reused, so the host's Qt version is the one built.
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

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
mingw_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
options_hash=$(printf '%s\n' "${options[@]}" "$toolchain_text" | sha256sum | cut -c1-12)
key=$(printf '%s_%s_%s' "$qt_version" "$mingw_version" "$options_hash" | tr -c 'A-Za-z0-9._\n-' '_')
prefix=$base/qt-windows-$key

# apt_source FOLDER [OPTION...]: apt-get source of the Qt version in the current folder, through
# a deb-src entry for each of the machine's own Debian entries in a private apt state in FOLDER,
# so that neither the machine's sources nor its package lists change.
apt_source() {
  local state=$1
  shift
  mkdir -p "$state/apt/lists/partial" "$state/apt/cache/archives/partial"
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v codename="$codename" '
        function flush() {
          if (types ~ /(^|[ \t])deb([ \t]|$)/ && suites ~ ("(^|[ \t])" codename "([ \t-]|$)"))
            printf "%s%s\n", "Types: deb-src\n", body
          types = ""; suites = ""; body = ""
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^Types:/ { types = $0; next }
        /^Suites:/ { suites = $0 }
        { body = body $0 "\n" }
        END { flush() }
      ' "$f"
    done
  } >"$state/apt/deb-src.sources"
  {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      awk -v codename="$codename" '
        $1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ ("^" codename "(-|$)")) { $1 = "deb-src"; print; next } }
      ' "$f"
    done
  } >"$state/apt/deb-src.list"
  if ! [ -s "$state/apt/deb-src.sources" ] && ! [ -s "$state/apt/deb-src.list" ]; then
    echo "build-qt-windows: no Debian entry for '$codename' in this machine's apt sources" >&2
    exit 1
  fi
  mkdir -p "$state/apt/parts"
  cp "$state/apt/deb-src.sources" "$state/apt/parts/deb-src.sources"
  local apt_private=(
    -o Dir::Etc::SourceList="$state/apt/deb-src.list"
    -o Dir::Etc::SourceParts="$state/apt/parts"
    -o Dir::State::Lists="$state/apt/lists"
    -o Dir::Cache="$state/apt/cache"
    -o Debug::NoLocking=1
  )
  # apt's download user cannot enter a private folder under root's home.
  [ "$(id -u)" -ne 0 ] || apt_private+=(-o APT::Sandbox::User=root)
  apt-get "${apt_private[@]}" update -qq
  apt-get "${apt_private[@]}" source -qq "$@" "qt6-base=$qt_version"
}

# Two runs at once would build into the same folders: the second waits, then finds it done.
exec 9>"$base/qt-windows.lock"
flock 9

# The source that the package's notice points to, as Debian ships it: kept beside the build, also
# for a build made before the source was kept.
if [ -f "$prefix/.complete" ] && ! [ -f "$prefix/source/.complete" ]; then
  rm -rf "$prefix/source" "$base/qt-windows-apt-$key"
  mkdir -p "$prefix/source"
  (cd "$prefix/source" && apt_source "$base/qt-windows-apt-$key" --download-only)
  rm -rf "$base/qt-windows-apt-$key"
  touch "$prefix/source/.complete"
fi
if [ -f "$prefix/.complete" ]; then
  ln -sfn "$(basename "$prefix")" "$base/qt-windows-current"
  echo "$prefix"
  exit 0
fi

work=$base/qt-windows-work-$key
rm -rf "$prefix"
# A build that was stopped goes on where it was: its source and build folders are kept.
if ! [ -f "$work/src/.unpacked" ]; then
  rm -rf "$work"
  mkdir -p "$work/src"
  start=$(date +%s)
  (cd "$work/src" && apt_source "$work")
  src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  [ -n "$src" ] || { echo "build-qt-windows: apt-get source gave no qt6-base folder" >&2; exit 1; }
  echo "build-qt-windows: source in $(($(date +%s) - start)) s" >&2
  touch "$work/src/.unpacked"
fi
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)

printf '%s' "$toolchain_text" >"$work/mingw.cmake"
start=$(date +%s)
cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -n 60 "$work/configure.log" >&2; exit 1; }
echo "build-qt-windows: configured in $(($(date +%s) - start)) s" >&2
start=$(date +%s)
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
  { grep -m 10 -A 4 -E 'FAILED:|error:' "$work/build.log" >&2 || tail -n 60 "$work/build.log" >&2; exit 1; }
echo "build-qt-windows: built in $(($(date +%s) - start)) s on $jobs jobs" >&2
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }
# The licence that the package ships beside the DLLs.
mkdir -p "$prefix/licenses"
cp "$src/LICENSES/"LGPL-3.0* "$src/LICENSES/"GPL-3.0* "$prefix/licenses/" 2>/dev/null ||
  cp "$src/LICENSE."* "$prefix/licenses/" 2>/dev/null || true
[ -f "$src/debian/copyright" ] && cp "$src/debian/copyright" "$prefix/licenses/debian-copyright"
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
