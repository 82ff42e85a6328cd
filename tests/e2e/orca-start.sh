# Sourced after xsession.sh by a test that runs the program with Orca: a private session bus
# (whose AT-SPI bus is then Orca's and the program's alone, so that several such tests can run
# at once), and Orca on it with speech off and its debug log in $LOG. Skips (exit 77) when
# Orca or the buses cannot be had. Sets orca_python, LOG, said_since; stops both on exit.

skip() { echo "SKIPPED: $*"; exit 77; }
for tool in orca dbus-daemon Xvfb xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
# Orca's own interpreter, which finds its modules and pyatspi.
orca_python=$(sed -n '1s/^#! *//p' "$(command -v orca)")
"$orca_python" -c 'import orca.debug, pyatspi' 2>/dev/null || skip "Orca's Python modules cannot be loaded"
orca_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

exec 4>"$work/bus-address"
# With ORCA_LATER the bus and what it starts know no X display: the accessibility bus's
# launcher then puts its address on no X root window (as in a Wayland session, for a program
# on Xwayland), where Qt would take it as a sign to be accessible always.
${ORCA_LATER:+env -u DISPLAY} dbus-daemon --session --nofork --nopidfile --print-address=4 >"$work/dbus.log" 2>&1 &
bus_pid=$!
exec 4>&-
bus_said_address() { [ -s "$work/bus-address" ]; }
wait_until bus_said_address || skip "no D-Bus session bus: $(cat "$work/dbus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS
# ORCA_LATER=1: Orca is started by start_orca, after the program, which must find it without
# being told to be always accessible.
if [ -z "${ORCA_LATER:-}" ]; then export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; fi
unset GTK_MODULES NO_AT_BRIDGE
LOG="$work/orca.log"
mkdir -p "$work/orca-prefs"
: >"$LOG"
# Speech stays enabled, since Orca drops its messages unlogged when speech is disabled, but
# it has no speech server to reach, so nothing is heard and every utterance is logged.
orca_pid=
start_orca() {
  SPEECHD_ADDRESS="unix_socket:$work/no-speech-dispatcher" SPEECHD_CMD=/bin/false \
    env -u LANGUAGE LC_ALL=C.UTF-8 "$orca_python" "$orca_here/orca-logged.py" -u "$work/orca-prefs" --debug-file "$LOG" >"$work/orca.out" 2>&1 &
  orca_pid=$!
  wait_until orca_ready || skip "Orca did not finish starting in $WAIT_SECONDS s"
}
pid_ended() { [ ! -e "/proc/$1" ] || grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }
# Orca's own shutdown can hang; the session is over by then, so it is killed if it lingers.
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
[ -n "${ORCA_LATER:-}" ] || start_orca

# What Orca said after byte $1 of its log, one utterance a line, typed keys left out.
said_since() {
  tail -c +"$(($1 + 1))" "$LOG" | grep -a ' - SPEECH OUTPUT: ' | grep -av "' {" \
    | sed -E "s/^.* - SPEECH OUTPUT: '(.*)'[[{].*$/\1/" || true
}
