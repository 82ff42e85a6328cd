# Shared by the end-to-end scripts: a private X server, a private data home, and waits.
# Source it; it sets DISPLAY, XDG_DATA_HOME and DATA_FILE, and cleans up on exit.
# Every wait is for a condition (a window mapped and focused, a box gone, the program
# ended); the time given is only the point at which the script gives up.

APP_TITLE='ナダリム' # the window's and every message box's title
# Where the window's buttons sit in its fixed layout: the centre of each, in window pixels.
declare -A BUTTON_AT=([amdAdd]="340 20" [cmdExit]="340 52" [cmdRew]="320 192" [cmdFF]="360 192")
# The position label (lblRec) as WIDTHxHEIGHT+X+Y: a new record's registration shows there.
LABEL_AT="55x17+328+168"
WAIT_SECONDS=${WAIT_SECONDS:-30}

work=$(mktemp -d)
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" XDG_STATE_HOME="$work/state"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
DATA_FILE="$XDG_DATA_HOME/nadarimu/A/カロメス.txt"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
app_pid=
xvfb_pid=

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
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

# wait_until [-t SECONDS] COMMAND...: runs COMMAND until it succeeds; 1 when time runs out.
wait_until() {
  local limit=$WAIT_SECONDS
  if [ "$1" = -t ]; then limit=$2; shift 2; fi
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}

# The X server: started with -displayfd, so that it picks a free display and says which
# once it accepts connections. Without -noreset it would reset whenever its last client left
# (the check below, a finished copy of the program) and refuse whoever connects meanwhile.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
xvfb_said_display() {
  kill -0 "$xvfb_pid" 2>/dev/null || { sed 's/^/  Xvfb: /' "$work/xvfb.log" >&2; fail "Xvfb ended without a display"; }
  [ -s "$work/display" ]
}
wait_until xvfb_said_display || fail "Xvfb gave no display number"
export DISPLAY=":$(cat "$work/display")"
xdpyinfo >/dev/null 2>&1 || fail "Xvfb's display $DISPLAY does not answer"

program_windows() { xdotool search --onlyvisible --name "^$APP_TITLE\$" 2>/dev/null; }
focused_window() { xdotool getwindowfocus 2>/dev/null; }
window_focused() { [ "$(focused_window)" = "$1" ]; }
window_gone() { ! program_windows | grep -qx "$1"; }
app_running() { [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; }
app_ended() { ! app_running; }

# A program window other than the main one that has the focus: a message box.
focused_message_box() {
  local id
  id=$(focused_window) || return 1
  [ "$id" != "${WID:-}" ] && program_windows | grep -qx "$id" && echo "$id"
}

# Starts the program and waits until its window is mapped and has the focus, so that
# keys go to it; sets app_pid and WID.
start_app() {
  "$APP" >"$work/app.log" 2>&1 &
  app_pid=$!
  WID=
  local end=$((SECONDS + WAIT_SECONDS)) id
  while :; do
    id=$(focused_window) && program_windows | grep -qx "$id" && { WID=$id; return 0; }
    app_running || fail "the program ended before its window appeared"
    [ "$SECONDS" -lt "$end" ] || fail "no window titled $APP_TITLE appeared and took the focus"
    sleep 0.05
  done
}

# Starts the program where it tells of something as soon as its window shows: waits for the
# window and the notice box over it, with the focus; sets app_pid, WID and NOTICE_BOX.
start_app_with_notice() {
  "$APP" >"$work/app.log" 2>&1 &
  app_pid=$!
  WID= NOTICE_BOX=
  local end=$((SECONDS + WAIT_SECONDS)) id
  while :; do
    if id=$(focused_window) && [ "$(program_windows | wc -l)" -ge 2 ] && program_windows | grep -qx "$id"; then
      NOTICE_BOX=$id
      WID=$(program_windows | grep -vx "$id" | head -n 1)
      return 0
    fi
    app_running || fail "the program ended before its window and notice appeared"
    [ "$SECONDS" -lt "$end" ] || fail "no window with a notice over it appeared"
    sleep 0.05
  done
}

# Waits for a message box (a second window titled like the program) to be shown with the
# focus, and prints its id; 1 when none comes.
wait_message_box() {
  local end=$((SECONDS + WAIT_SECONDS)) id
  until id=$(focused_message_box); do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
  echo "$id"
}

# Presses Return in the message box $1 and waits until it has gone.
dismiss_message_box() {
  window_focused "$1" || fail "the message box $1 lost the focus"
  keys Return
  wait_until window_gone "$1" || fail "the message box stayed after Return"
}

# Waits until the program has ended and returns its exit status.
wait_app_exit() {
  wait_until app_ended || fail "the program did not end"
  local rc=0
  wait "$app_pid" || rc=$?
  app_pid=
  return $rc
}

# Input. The X server queues it in order, and the program handles each event to its end
# before the next, so no pause is needed between steps.
click_at() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }
click_on() { # click_on amdAdd|cmdExit|cmdRew|cmdFF
  [ -n "${BUTTON_AT[$1]:-}" ] || fail "no button named $1"
  # shellcheck disable=SC2086
  click_at ${BUTTON_AT[$1]}
}
keys() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 60 "$1"; }

# keys_changing_label KEYS... presses the keys and waits until the position label has
# changed, as registering a new record makes it.
label_image() { import -window "$WID" -crop "$LABEL_AT" +repage ppm:- 2>/dev/null | md5sum; }
label_differs() { [ "$(label_image)" != "$1" ]; }
keys_changing_label() {
  local before
  before=$(label_image)
  keys "$@"
  wait_until label_differs "$before" || fail "the position label did not change after $*"
}

# Presses 終了 and dismisses the notice. Returns 0 when the program ended (saved), or 1 when a
# second message told of a failure, which is dismissed too, and the window is still there.
press_exit() {
  keys alt+x
  local box
  box=$(wait_message_box) || fail "no notice at exit"
  dismiss_message_box "$box"
  wait_until saved_or_told || fail "neither saved nor told"
  if app_ended; then wait "$app_pid" || true; app_pid=; return 0; fi
  box=$(focused_message_box)
  import -window root "$work/failure.png" 2>/dev/null || true
  dismiss_message_box "$box"
  wait_until window_focused "$WID" || fail "the window went away or kept no focus after a failed save"
  return 1
}
saved_or_told() { app_ended || focused_message_box >/dev/null; }

# A file's bytes, or standard input's, as one line of hex digits, for comparing.
bytes_of() { od -An -tx1 "$1" 2>/dev/null | tr -d ' \n'; }
hex() { od -An -tx1 | tr -d ' \n'; }
