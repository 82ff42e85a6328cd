#!/usr/bin/env bash
# Runs the benchmarks of make bench: the data file passes, then start-up and peak memory of
# the program against a bare Qt window, both under a private Xvfb.
set -euo pipefail
build=${1:?usage: bench.sh BUILD_DIR [RUNS]}
runs=${2:-21}
"$build/bin/datafile_bench" --benchmark_min_time=0.5

APP="$build/bin/nadarimu"
. "$(dirname "$0")/../e2e/xsession.sh"
# Start-up as a user with a full card file would see it.
mkdir -p "$XDG_DATA_HOME/nadarimu/A"
for i in $(seq 100); do printf '"No.%d",2,"40-5-6",12,1,0,1\r\n' "$i"; done >"$DATA_FILE"
echo
"$build/bin/startup_bench" "$runs" "$APP" "$build/bin/bare_window"
