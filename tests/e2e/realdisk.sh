#!/usr/bin/env bash
# The real-disk power-cut test: each save path (a first save that creates the file, a
# replace, an in-place write for a hard-linked file) on ext2 and ext4 loop images; a power
# cut right after the program ends, after a kill before each of the save's fsyncs, and (in
# place) after such a kill and a start with 終了. Each cut is the image as the loop device
# wrote it, fsck'd and mounted; the real program must find the old or the new records whole,
# or tell of a complete copy; after a save told done, the new records (realdisk/case.sh).
# Prints the states tried and lost; fails on any loss.
# Usage: realdisk.sh path/to/nadarimu path/to/libnadarimu_faultshim.so
# Needs root and loop devices; says so and skips otherwise.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] || { echo "usage: realdisk.sh nadarimu faultshim.so" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then echo "SKIPPED: the real-disk test must run as root"; exit 77; fi
if ! unshare --mount --propagation private true 2>/dev/null; then echo "SKIPPED: no mount namespaces here"; exit 77; fi
for tool in mkfs.ext2 mkfs.ext4 e2fsck losetup; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done
jobs=${RD_JOBS:-4}

RD_WORK=$(mktemp -d)
expire=/proc/sys/vm/dirty_expire_centisecs
expire_was=$(cat "$expire")
raised=
restore() {
  # Back to what it was, unless someone else changed it meanwhile.
  [ -z "$raised" ] || [ "$(cat "$expire")" != "$raised" ] || echo "$expire_was" >"$expire" || true
  [ -n "${RD_KEEP:-}" ] && echo "kept: $RD_WORK" || rm -rf "$RD_WORK"
}
trap restore EXIT
chmod 755 "$RD_WORK"
mkdir -p "$RD_WORK/disk" "$RD_WORK/bin"
if ! (truncate -s 1M "$RD_WORK/probe.img" && mkfs.ext2 -q -F "$RD_WORK/probe.img" >/dev/null &&
  unshare --mount --propagation private mount -o loop,ro "$RD_WORK/probe.img" "$RD_WORK/disk") 2>/dev/null; then
  echo "SKIPPED: no loop device can be made here"
  exit 77
fi
install -m 755 "$1" "$RD_WORK/bin/nadarimu"
install -m 755 "$2" "$RD_WORK/bin/faultshim.so"
export RD_WORK APP_BIN="$RD_WORK/bin/nadarimu" SHIM="$RD_WORK/bin/faultshim.so"
# The page cache's writeback must not put on the device, while a case runs, what the
# program never synced: a dirty page waits an hour (ext4's commit= does the same for it).
if [ "$expire_was" -lt 360000 ]; then echo 360000 >"$expire"; raised=360000; fi

fss=(ext2 ext4) saves=(create replace inplace)
# A case that did not run (a window slow to come up on a loaded machine) runs once more;
# one that fails twice counts as a loss.
run_case() {
  local log="$RD_WORK/case-$1-$2-$3.log" verdict
  if verdict=$(bash "$HERE/realdisk/case.sh" "$@" 2>"$log") ||
    { echo "again: case $* did not run: $(grep -m1 FAIL "$log" || tail -n1 "$log")" >&2 &&
      verdict=$(bash "$HERE/realdisk/case.sh" "$@" 2>"$log"); }; then
    printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$verdict"
  else
    printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "lost: the case did not run: $(grep -m1 FAIL "$log" || tail -n1 "$log")"
  fi
}
export -f run_case
export HERE

started=$SECONDS
for fs in "${fss[@]}"; do for s in "${saves[@]}"; do
  mkdir -p "$RD_WORK/$fs-$s"
  echo "$fs $s end"
done; done | xargs -P "$jobs" -L1 bash -c 'run_case "$0" "$1" "$2"' >"$RD_WORK/verdicts"
# The kills: before each fsync of a file or a folder that the whole save made.
for fs in "${fss[@]}"; do for s in "${saves[@]}"; do
  [ -s "$RD_WORK/$fs-$s/calls" ] || continue
  awk -v fs="$fs" -v s="$s" '$1 == "fsync" || $1 == "fsyncdir" {
    print fs, s, NR
    if (s == "inplace") print fs, s, NR "+restart"
  }' "$RD_WORK/$fs-$s/calls"
done; done | xargs -P "$jobs" -L1 bash -c 'run_case "$0" "$1" "$2"' >>"$RD_WORK/verdicts"

echo "real-disk power cuts, states tried and lost (end: after the save told done; K: killed"
echo "before call K, a fsync; K+restart: then started again with 終了):"
for fs in "${fss[@]}"; do for s in "${saves[@]}"; do
  tried=$(awk -F'\t' -v fs="$fs" -v s="$s" '$1 == fs && $2 == s' "$RD_WORK/verdicts" | wc -l)
  lost=$(awk -F'\t' -v fs="$fs" -v s="$s" '$1 == fs && $2 == s && $4 ~ /^lost/' "$RD_WORK/verdicts" | wc -l)
  printf '  %-5s %-8s %3d states tried, %3d lost\n' "$fs" "$s" "$tried" "$lost"
done; done
grep -P '\tlost' "$RD_WORK/verdicts" | sed 's/^/    LOST /' || true
tried=$(wc -l <"$RD_WORK/verdicts")
lost=$(grep -cP '\tlost' "$RD_WORK/verdicts" || true)
echo "real-disk states: $tried tried, $lost lost, in $((SECONDS - started)) s"
[ "$lost" -eq 0 ] || { echo "FAIL: a power cut on a real file system loses data"; exit 1; }
echo "realdisk: ok"
