#!/usr/bin/env bash
# A blind user's session with Orca (speech off, its debug log on) against the real program:
# type a name, register, >>, <<, change the era with the arrow keys, tab into the list,
# exit. After each step the test waits for what Orca says and checks it.
set -euo pipefail
APP=${1:?usage: orca-session.sh path/to/nadarimu}
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIPPED: $*"; exit 77; }
for tool in orca dbus-daemon Xvfb xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
# Orca's own interpreter, which finds its modules and pyatspi.
orca_python=$(sed -n '1s/^#! *//p' "$(command -v orca)")
"$orca_python" -c 'import orca.debug, pyatspi' 2>/dev/null || skip "Orca's Python modules cannot be loaded"

. "$here/xsession.sh"

# A private session bus in this X server's environment: the AT-SPI bus that it starts for
# Orca and the program is then theirs alone, and several of these tests can run at once.
exec 4>"$work/bus-address"
dbus-daemon --session --nofork --nopidfile --print-address=4 >"$work/dbus.log" 2>&1 &
bus_pid=$!
exec 4>&-
bus_said_address() { [ -s "$work/bus-address" ]; }
wait_until bus_said_address || skip "no D-Bus session bus: $(cat "$work/dbus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset GTK_MODULES NO_AT_BRIDGE
LOG="$work/orca.log"
mkdir -p "$work/orca-prefs"
: >"$LOG"
# Speech stays enabled, since Orca drops its messages unlogged when speech is disabled, but
# it has no speech server to reach, so nothing is heard and every utterance is logged.
# Orca's own words ("push button", "notification") in English whatever the user's language.
SPEECHD_ADDRESS="unix_socket:$work/no-speech-dispatcher" SPEECHD_CMD=/bin/false \
  env -u LANGUAGE LC_ALL=C.UTF-8 "$orca_python" "$here/orca-logged.py" -u "$work/orca-prefs" --debug-file "$LOG" >"$work/orca.out" 2>&1 &
orca_pid=$!
# Ended, or only waiting to be reaped.
pid_ended() { [ ! -e "/proc/$1" ] || grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }
# Orca's own shutdown can hang (it restores the keyboard map through X tools and says
# goodbye over the bus); the session is over by then, so it is killed if it lingers.
stop_orca() {
  if [ -n "${orca_pid:-}" ]; then
    kill "$orca_pid" 2>/dev/null || true
    wait_until -t 10 pid_ended "$orca_pid" || kill -KILL "$orca_pid" 2>/dev/null || true
    wait "$orca_pid" 2>/dev/null || true
    orca_pid=
  fi
  if [ -n "${KEEP_ORCA_LOG:-}" ]; then cp "$LOG" "$KEEP_ORCA_LOG"; fi
}
stop_bus() {
  kill "$bus_pid" 2>/dev/null || true
  wait_until -t 10 pid_ended "$bus_pid" || kill -KILL "$bus_pid" 2>/dev/null || true
}
# The AT-SPI bus launcher and registry end with the session bus.
trap 'stop_orca; stop_bus; cleanup' EXIT

orca_ready() {
  kill -0 "$orca_pid" 2>/dev/null || skip "Orca did not start: $(tail -n 3 "$work/orca.out" | tr '\n' ' ')"
  grep -aq 'ORCA: Startup complete' "$LOG"
}
wait_until orca_ready || skip "Orca did not finish starting in $WAIT_SECONDS s"

# What Orca said after byte $1 of its log, one utterance a line, typed keys left out.
said_since() {
  tail -c +"$(($1 + 1))" "$LOG" | grep -a ' - SPEECH OUTPUT: ' | grep -av "' {" \
    | sed -E "s/^.* - SPEECH OUTPUT: '(.*)'[[{].*$/\1/" || true
}

# With KEEP_GOING=1 every step runs and each miss is reported, to see a whole session.
missed=0
miss() {
  if [ -n "${KEEP_GOING:-}" ]; then echo "MISS: $*" >&2; missed=1; return 0; fi
  fail "$@"
}

mark=0
step() { mark=$(stat -c %s "$LOG"); step_name=$1; }

# Waits until Orca has said text matching each regex, in that order, since the step began.
expect_said() {
  local deadline=$((SECONDS + ${SAY_WAIT:-20}))
  while :; do
    if said_since "$mark" | "$orca_python" -c '
import re, sys
said, pos = sys.stdin.read(), 0
for pattern in sys.argv[1:]:
    m = re.compile(pattern, re.M).search(said, pos)
    if not m:
        sys.exit(1)
    pos = m.end()
' "$@"; then return 0; fi
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.1
  done
  miss "$step_name: Orca did not say $(printf '[%s] ' "$@")
Orca said:
$(said_since "$mark" | sed 's/^/  | /')"
}

# Fails when Orca said text matching the regex since the step began.
expect_not_said() {
  local said
  said=$(said_since "$mark")
  if printf '%s\n' "$said" | grep -Eq -- "$1"; then
    miss "$step_name: Orca said [$1]
Orca said:
$(printf '%s\n' "$said" | sed 's/^/  | /')"
  fi
  return 0
}

step "start"
start_app
expect_said '^ナダリム frame' '^氏名 text' '^1/新規'

type_text "Yamada Taro"
step "Alt+A into the list"
keys alt+a
expect_said '^出身地' '^東京都'
step "Down in the list"
keys Down
expect_said '^神奈川県'

step "register (Alt+U) from the list"
keys alt+u
expect_said '^notification 1/1'

step "Tab to >>"
keys Tab Tab Tab Tab Tab Tab Tab
expect_said '^次の記録へ push button'
# The new record resets the list to 東京都 while the list has no focus: nothing about it
# may come between the button and the name box.
step ">> pressed on the last record"
keys space
expect_said '^氏名 text' '^2/新規'
expect_not_said '東京都|神奈川県'

type_text "Sato"
step "Shift+Tab to 登録"
keys shift+Tab shift+Tab shift+Tab shift+Tab
expect_said '^登録\(U\) push button'
step "登録 pressed"
keys space
expect_said '^notification 2/2'

step "Tab to <<"
keys Tab Tab
expect_said '^前の記録へ push button'
step "<< pressed"
keys space
expect_said '^氏名 text' '^Yamada Taro\.$' '^1/2'

step "Tab into the era box"
keys Tab
expect_said '^生年月日 元号 editable combo box' '^昭和'

step "Down in the era box"
keys Down
expect_said '平成'

step "Up in the era box"
keys Up
expect_said '昭和'

step "Tab past the birth date into the list"
keys Tab
expect_said '^生年月日 text'
step "Tab into the list"
keys Tab
expect_said '^出身地' '^神奈川県'

step "Down in the list"
keys Down
expect_said '^山梨県'

step "exit"
keys alt+x
wait_message_box >/dev/null || fail "no message box at exit"
expect_said '^alert ナダリム' '^\[ A:\\カロメス.txt \] で保存します。'
keys Return
wait_app_exit || fail "the program ended with an error"
[ "$missed" = 0 ] || fail "some steps were not spoken as expected"
echo "orca session: ok"
