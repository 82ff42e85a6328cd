#!/usr/bin/env bash
# A user's session with the real program under X: typing, access keys, mouse clicks on
# the step buttons, registering, exit with its message; then the bytes of the data file.
set -euo pipefail
APP=${1:?usage: window-session.sh path/to/nadarimu}
. "$(dirname "$0")/xsession.sh"

start_app
[ ! -e "$DATA_FILE" ] || fail "data file before the first exit"

# Record 1: name, birth date, Hokkaido (Home in the list), female, owns a PC.
type_text "Yamada Taro"
keys Tab Tab
type_text "40-5-6"
keys alt+a Home alt+f alt+c
# Record 2 through the forward button, clicked straight after Alt+U in one xdotool command:
# the access key has registered record 1 before the click is taken. The defaults, plus a phone.
# shellcheck disable=SC2086
xdotool key alt+u mousemove --window "$WID" ${BUTTON_AT[cmdFF]} click 1
type_text "Sato"
keys alt+p
keys_changing_label alt+u
# Record 3 is typed but never registered; record 1 is edited but not registered again.
click_on cmdFF
type_text "Never saved"
click_on cmdRew
click_on cmdRew
keys alt+n
type_text "Changed"

keys alt+x
box=$(wait_message_box) || fail "no message box at exit"
[ -e "$DATA_FILE" ] && fail "the file was written before the message was dismissed"
dismiss_message_box "$box"
wait_app_exit || fail "the program ended with an error"

expected=$(printf '"Yamada Taro",2,"40-5-6",0,0,1,0\r\n"Sato",2,"",12,1,0,1\r\n' | od -An -tx1)
actual=$(od -An -tx1 "$DATA_FILE")
[ "$expected" = "$actual" ] || fail "data file differs:
expected:$expected
actual:  $actual"

# Ending the program any other way than 終了 (here a SIGTERM, as at logout) writes nothing.
before=$(od -An -tx1 "$DATA_FILE")
start_app
click_on cmdFF
click_on cmdFF
type_text "zzz"
keys_changing_label alt+u
kill "$app_pid"; wait_app_exit || true
[ "$before" = "$(od -An -tx1 "$DATA_FILE")" ] || fail "closing without 終了 changed the file"
echo "window session: ok"
