#!/usr/bin/env bash
# The offered source rebuilds the release: the source archive is unpacked in a scratch folder
# and built there as its README.txt says (make windows DEBIAN_SOURCES=..) with no network
# (unshare -n) and a cache folder of its own; the rebuilt files must be the released ones, byte
# for byte (the PE headers carry no time stamp).
#   check-windows-source.sh ARCHIVE.zip RELEASED_FOLDER QT_PREFIX
#     the program only: Qt is the release's own (QT_PREFIX, put into the empty cache), uchardet
#     is rebuilt from the archive; nadarimu.exe is compared. make test runs this.
#   check-windows-source.sh ARCHIVE.zip RELEASED_FOLDER --all
#     everything from the archive, Qt too (many minutes): every .exe and .dll of the folder is
#     compared. make windows-source-check runs this.
# Prints how long the rebuild took. Exits 77 (skipped) where no network namespace can be made.
set -euo pipefail
usage="usage: check-windows-source.sh ARCHIVE.zip RELEASED_FOLDER QT_PREFIX|--all"
archive=${1:?$usage} released=${2:?$usage} qt=${3:?$usage}
fail() { echo "FAIL: $*" >&2; exit 1; }
archive=$(realpath "$archive") released=$(realpath "$released")
[ -f "$archive" ] || fail "no $archive (make windows makes it)"
[ -d "$released" ] || fail "no $released (make windows lays it out)"
if ! unshare -n true 2>/dev/null; then
  echo "SKIP: no network namespace can be made here (unshare -n needs root or user namespaces)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/nadarimu-source-check.XXXXXX")
# The rebuild's Wine server ends with its last program; a stopped run leaves nothing behind.
# NADARIMU_KEEP_REBUILD=1 keeps the scratch folder, to look into a difference.
trap '[ -n "${NADARIMU_KEEP_REBUILD:-}" ] && echo "kept $work" >&2 || rm -rf "$work"' EXIT
mkdir -p "$work/cache/nadarimu"
(cd "$work" && unzip -q "$archive")
source_folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'nadarimu-*-source')
[ -n "$source_folder" ] || fail "the archive holds no nadarimu-*-source folder"
tar -C "$source_folder" -xzf "$source_folder"/nadarimu-*.tar.gz
tree=$(find "$source_folder" -mindepth 1 -maxdepth 1 -type d -name 'nadarimu-*')
[ -n "$tree" ] || fail "the program's tarball holds no nadarimu-* folder"

if [ "$qt" != --all ]; then
  [ -f "$qt/.complete" ] || fail "no finished Qt in $qt"
  ln -s "$qt" "$work/cache/nadarimu/$(basename "$qt")"
fi
start=$SECONDS
(cd "$tree" && XDG_CACHE_HOME=$work/cache unshare -n -- make --no-print-directory windows WINDOWS_DIR=build-windows \
  DEBIAN_SOURCES=.. JOBS="${JOBS:-4}") >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; fail "the offline build failed"; }
echo "note: rebuilt from the source archive with no network in $((SECONDS - start)) s"
rebuilt=$(find "$tree/build-windows" -mindepth 1 -maxdepth 1 -type d -name "$(basename "$released")")
[ -n "$rebuilt" ] || fail "the rebuild laid out no $(basename "$released")"

compared=(nadarimu.exe)
[ "$qt" != --all ] || mapfile -t compared < <(cd "$released" && find . -type f \( -name '*.exe' -o -name '*.dll' \) | sed 's,^\./,,' | sort)
differ=0
for file in "${compared[@]}"; do
  if ! cmp -s "$released/$file" "$rebuilt/$file"; then
    echo "differs: $file in $(cmp -l "$released/$file" "$rebuilt/$file" 2>/dev/null | wc -l) bytes; the first (offset, released, rebuilt, octal):" >&2
    cmp -l "$released/$file" "$rebuilt/$file" 2>/dev/null | head -n 8 >&2 || true
    differ=$((differ + 1))
  fi
done
[ "$differ" = 0 ] || fail "$differ of ${#compared[@]} files differ from the release"
echo "Windows source rebuild: ${#compared[@]} files as released"
