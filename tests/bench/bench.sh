#!/usr/bin/env bash
# Runs the benchmarks of make bench: the data file passes, then start-up and peak memory of
# the program against a bare Qt window, both under a private Xvfb.
#   bench.sh BUILD_DIR [PAIRS]
set -euo pipefail
build=${1:?usage: bench.sh BUILD_DIR [PAIRS]}
pairs=${2:-101}
"$build/bin/datafile_bench" --benchmark_min_time=0.5
echo
# A file that grows beyond record 100, on the build tree's disk, beside cat and dd conv=fsync.
growth_runtime=$(mktemp -d)
chmod 700 "$growth_runtime"
XDG_RUNTIME_DIR=$growth_runtime "$build/bin/growth_bench" "$(cd "$build" && pwd)" 5
rm -rf "$growth_runtime"

APP="$build/bin/nadarimu"
. "$(dirname "$0")/../e2e/xsession.sh"
export LANG=C.UTF-8
# The runtime folder on a tmpfs, as logind makes it on a desktop (Qt's own files go there; the
# data file's lock lives in the state folder, on the disk, as a user's does).
runtime=$(mktemp -d /dev/shm/nadarimu-bench.XXXXXX)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
trap 'rm -rf "$runtime"; cleanup' EXIT
# Start-up as a user with a full card file would see it: 100 records, Japanese names.
mkdir -p "$XDG_DATA_HOME/nadarimu/A"
for i in $(seq 100); do
  printf '"山田 太郎%d",%d,"40年%d月6日",%d,%d,%d,%d\r\n' "$i" $((i % 4)) $((i % 12 + 1)) $((i * 7 % 47)) $((i % 2)) $((i % 3)) $(((i + 1) % 3))
done | iconv -f UTF-8 -t CP932 >"$DATA_FILE"
echo
"$build/bin/startup_bench" "$pairs" "$APP" "$build/bin/bare_window" "$build/startup-pairs.csv"
echo "each pair's figures: $build/startup-pairs.csv"
echo
echo "The floor that Qt's own controls set: the bare window with one of each kind of control, no texts:"
"$build/bin/startup_bench" "$pairs" "$build/bin/controls_window" "$build/bin/bare_window" "$build/startup-pairs-controls.csv"
