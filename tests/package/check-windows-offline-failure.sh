#!/usr/bin/env bash
# make windows with no network and nothing in the cache stops at the first step that cannot be
# done, with that step's own words, before anything is configured: each row runs it inside
# unshare -n with an empty cache folder.
# Usage: check-windows-offline-failure.sh SOURCE_DIR. Exits 77 (skipped) where no network
# namespace can be made.
set -euo pipefail
source_dir=${1:?usage: check-windows-offline-failure.sh SOURCE_DIR}
fail() { echo "FAIL: $*" >&2; exit 1; }
if ! unshare -n true 2>/dev/null; then
  echo "SKIP: no network namespace can be made here (unshare -n needs root or user namespaces)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/no-sources"
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)

# row | DEBIAN_SOURCES | words the message must hold
rows=(
  "source folder without Qt's source|$work/no-sources|no qt6-base_${qt_version#*:}.dsc in $work/no-sources"
  "no source folder, no network|-|with no network, give the folder of the source archive: make windows DEBIAN_SOURCES=FOLDER"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name sources words <<<"$row"
  rm -rf "$work/cache" "$work/build" && mkdir -p "$work/cache"
  args=(WINDOWS_DIR="$work/build")
  [ "$sources" = - ] || args+=(DEBIAN_SOURCES="$sources")
  rc=0
  (cd "$source_dir" && XDG_CACHE_HOME=$work/cache unshare -n -- make --no-print-directory windows "${args[@]}") >"$work/log" 2>&1 || rc=$?
  [ "$rc" != 0 ] || fail "$name: make windows ended with 0"
  grep -qF -- "$words" "$work/log" || { tail -n 20 "$work/log" >&2; fail "$name: the output does not say '$words'"; }
  [ ! -e "$work/build/CMakeCache.txt" ] || fail "$name: make went on to configure the program"
  echo "ok: $name"
done
echo "offline failures: ok"
