#!/usr/bin/env bash
# with-xserver.sh COMMAND...: runs COMMAND with a private X server of its own as DISPLAY, for a
# test that needs one beside Qt's offscreen platform (GTK, which gives Qt the desktop's theme).
set -euo pipefail
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (make deps-test installs it)" >&2; exit 1; }
# -displayfd: the server picks a free display and writes its number once it accepts connections.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
DISPLAY=":$(cat "$work/display")" "$@"
