# Shared by the end-to-end scripts: a private X server, a private data home, and waits.
# Source it; it sets DISPLAY, XDG_DATA_HOME and DATA_FILE, and cleans up on exit.

work=$(mktemp -d)
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
DATA_FILE="$XDG_DATA_HOME/nadarimu/A/カロメス.txt"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
app_pid=

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log" >&2
  if [ -n "${KEEP_SCREENSHOT:-}" ]; then import -window root "$KEEP_SCREENSHOT" 2>/dev/null || true; fi
  exit 1
}

# Starts the program and waits until its window is mapped; sets app_pid and WID.
start_app() {
  "$APP" >"$work/app.log" 2>&1 &
  app_pid=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^ナダリム$' | head -n1) || fail "no window appeared"
  sleep 0.3
}

# Waits for a second window titled ナダリム (a message box) and returns its id.
wait_message_box() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name '^ナダリム$' 2>/dev/null | grep -v "^$WID\$" | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

wait_app_exit() {
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid"; local rc=$?; app_pid=; return $rc; }; sleep 0.1; done
  fail "the program did not end"
}

click_at() { xdotool mousemove --window "$WID" "$1" "$2" click 1; sleep 0.15; }
keys() { xdotool key --delay 60 "$@"; sleep 0.15; }
type_text() { xdotool type --delay 60 "$1"; sleep 0.15; }
