#!/usr/bin/env bash
# The crash-state test: every save path killed before each of its write-type system calls in
# turn, and each state that kill and a power cut there can leave checked against the promise
# (crashstates/check.sh); so too a power cut after the whole save, and after a start with
# 終了 that follows each kill. Prints the states tried and lost per path; fails on any loss.
# Usage: crashstates.sh path/to/nadarimu path/to/libnadarimu_faultshim.so [PATH...]
# Needs root (mount namespaces, other users); says so and skips otherwise.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] || { echo "usage: crashstates.sh nadarimu faultshim.so [PATH...]" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then echo "SKIPPED: the crash-state test must run as root"; exit 77; fi
if ! unshare --mount --propagation private true 2>/dev/null; then echo "SKIPPED: no mount namespaces here"; exit 77; fi
paths=(first normal over100 hardlink otherowner sticky copyfallback)
[ $# -le 2 ] || paths=("${@:3}")
jobs=${CRASH_JOBS:-$(nproc)}
# At most CRASH_JOBS_MAX at once, where the caller shares the machine with other tests.
[ -z "${CRASH_JOBS_MAX:-}" ] || [ "$jobs" -le "$CRASH_JOBS_MAX" ] || jobs=$CRASH_JOBS_MAX

CRASH_WORK=$(mktemp -d)
# CRASH_KEEP=1 keeps the logs and states, to look at a loss.
trap '[ -n "${CRASH_KEEP:-}" ] && echo "kept: $CRASH_WORK" || rm -rf "$CRASH_WORK"' EXIT
chmod 755 "$CRASH_WORK"
mkdir -p "$CRASH_WORK/root" "$CRASH_WORK/bin"
# Copies another user can run.
install -m 755 "$1" "$CRASH_WORK/bin/nadarimu"
install -m 755 "$2" "$CRASH_WORK/bin/faultshim.so"
export CRASH_WORK APP_BIN="$CRASH_WORK/bin/nadarimu" SHIM="$CRASH_WORK/bin/faultshim.so"

# A session that fails (a window that did not come up in time on a loaded machine) is run
# once more, and says so; one that fails twice leaves its kill point unchecked, which fails.
session() {
  local log="$CRASH_WORK/session-$1-$2-${3:-0}.log"
  bash "$HERE/crashstates/session.sh" "$@" >"$log" 2>&1 && return 0
  echo "again: session $* failed once: $(grep -m1 FAIL "$log" || tail -n1 "$log")"
  bash "$HERE/crashstates/session.sh" "$@" >"$log" 2>&1 && return 0
  echo "FAIL: session $*:"
  cat "$log"
  return 1
}
export -f session HERE 2>/dev/null || true
export HERE

started=$SECONDS
for p in "${paths[@]}"; do mkdir -p "$CRASH_WORK/$p"; done
printf '%s\n' "${paths[@]}" | xargs -P "$jobs" -I{} bash -c 'session clean {}'
points=()
for p in "${paths[@]}"; do
  n=$(cat "$CRASH_WORK/$p/calls")
  for k in $(seq 1 "$n"); do points+=("$p $k"); done
done
# Each kill point twice: the kill and a power cut, and the kill, a start with 終了, a power cut.
printf '%s\n' "${points[@]}" | sed 's/^/kill /; p; s/^kill /restart /' | xargs -P "$jobs" -L1 bash -c 'session "$0" "$1" "$2"' || true

failed=0
total_tried=0 total_lost=0
echo "states tried and lost, per path (kill points: the write-type calls of a clean save;"
echo "each one killed, and killed then started again with 終了; and a power cut after the save):"
for p in "${paths[@]}"; do
  n=$(cat "$CRASH_WORK/$p/calls")
  missing=0
  [ -s "$CRASH_WORK/$p/clean-0/verdicts" ] || missing=1
  for k in $(seq 1 "$n"); do
    [ -s "$CRASH_WORK/$p/kill-$k/verdicts" ] || missing=$((missing + 1))
    [ -s "$CRASH_WORK/$p/restart-$k/verdicts" ] || missing=$((missing + 1))
  done
  cat "$CRASH_WORK/$p"/{clean-0,kill-*,restart-*}/verdicts 2>/dev/null >"$CRASH_WORK/$p.verdicts" || true
  tried=$(wc -l <"$CRASH_WORK/$p.verdicts")
  lost=$(grep -c $'\tlost' "$CRASH_WORK/$p.verdicts" || true)
  printf '  %-12s %3d kill points, %4d states tried, %3d lost%s\n' "$p" "$n" "$tried" "$lost" \
    "$([ "$missing" -eq 0 ] || echo ", $missing sessions not checked")"
  total_tried=$((total_tried + tried)) total_lost=$((total_lost + lost))
  [ "$lost" -eq 0 ] && [ "$missing" -eq 0 ] || failed=1
  grep $'\tlost' "$CRASH_WORK/$p.verdicts" | sed 's/^/    LOST /' | head -n "${CRASH_SHOW:-40}" || true
done
echo "crash states: $total_tried tried, $total_lost lost, in $((SECONDS - started)) s"
[ "$failed" -eq 0 ] || { echo "FAIL: data can be lost"; exit 1; }
echo "crashstates: ok"
