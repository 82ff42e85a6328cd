#!/usr/bin/env bash
# Orca started after the program, which was not told to be always accessible
# (QT_LINUX_ACCESSIBILITY_ALWAYS_ON): Orca must find the window and read it, as it does a
# program started after it. A screen reader that restarts must not lose the program.
set -euo pipefail
APP=${1:?usage: orca-late.sh path/to/nadarimu}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
ORCA_LATER=1
. "$here/orca-start.sh"
unset QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# The accessibility bus is there from the start, as in a desktop session, and accessibility is
# off (org.a11y.Status IsEnabled false), as on a desktop where no one has turned it on: Orca
# turns it on when it starts.
a11y_status() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties."$@"
}
a11y_status Set string:org.a11y.Status string:IsEnabled variant:boolean:false >/dev/null ||
  skip "the accessibility bus did not start"
start_app
type_text "Yamada"
start_orca
said() { said_since 0 | grep -q -- "$1"; }
# Orca reads the box the focus moves to, and the name typed before it started.
keys Tab
wait_until said '生年月日 元号' || fail "Orca did not read the era box after Tab; it said: $(said_since 0 | tr '\n' '|')"
keys shift+Tab
wait_until said 'Yamada' || fail "Orca did not read the name box; it said: $(said_since 0 | tr '\n' '|')"
echo "orca started late: ok"
