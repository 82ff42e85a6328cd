#!/usr/bin/env bash
# Counts the instructions of a start-up with callgrind, so that changes can be judged on a
# busy machine where clocks are noisy: up to the call that maps the window, and up to 1.5 s
# after the map (the first frames; a caret blink or two are a few thousand more).
#   count-instructions.sh BUILD_DIR [PROGRAM...]   (default: nadarimu and both yardsticks)
set -euo pipefail
build=${1:?usage: count-instructions.sh BUILD_DIR [PROGRAM...]}
shift
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$build/bin/nadarimu" "$build/bin/bare_window" "$build/bin/controls_window")
APP="${programs[0]}"
. "$(dirname "$0")/../e2e/xsession.sh"
export LANG=C.UTF-8
mkdir -p "$XDG_DATA_HOME/nadarimu/A"
for i in $(seq 100); do
  printf '"山田 太郎%d",%d,"40年%d月6日",%d,%d,%d,%d\r\n' "$i" $((i % 4)) $((i % 12 + 1)) $((i * 7 % 47)) $((i % 2)) $((i % 3)) $(((i + 1) % 3))
done | iconv -f UTF-8 -t CP932 >"$DATA_FILE"

total() { sed -n 's/^summary: *//p' "$1" | head -n1; }
for program in "${programs[@]}"; do
  out="$work/cg.$(basename "$program")"
  valgrind --tool=callgrind --dump-before=xcb_map_window --callgrind-out-file="$out" "$program" >"$work/vg.log" 2>&1 &
  app_pid=$!
  for _ in $(seq 600); do [ -s "$out.1" ] && break; sleep 0.1; done
  [ -s "$out.1" ] || fail "$program never mapped its window under callgrind"
  sleep 1.5
  callgrind_control -d "$app_pid" >/dev/null 2>&1
  for _ in $(seq 100); do [ -s "$out.2" ] && break; sleep 0.1; done
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
  mapped=$(total "$out.1")
  printf '%-14s to xcb_map_window %6.1f M instructions, to 1.5 s after %6.1f M\n' "$(basename "$program")" \
    "$(echo "$mapped / 1000000" | bc -l)" "$(echo "($mapped + $(total "$out.2")) / 1000000" | bc -l)"
done
