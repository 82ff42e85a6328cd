#!/usr/bin/env bash
# Return and keypad Enter on a focused command button press it; in a text box they do nothing.
# One session, one row a step: the keys that move the focus, the key pressed, whether the
# position label changes (a record registered, or another shown); the data file at the end.
set -euo pipefail
APP=${1:?usage: enter-on-buttons.sh path/to/nadarimu}
. "$(dirname "$0")/xsession.sh"

tabs() { local n; for n in $(seq "$1"); do printf 'Tab '; done; }
# From the name box, Tab reaches 登録 7th, 終了 8th, << 9th and >> 10th.
# text typed into the name box | focus keys | key | label
rows=(
  "A||Return|stays"           # Enter in the name box: no default button
  "|$(tabs 7)|Return|changes" # 登録: 1/新規 to 1/1
  "|$(tabs 3)|KP_Enter|changes" # >>: 2/新規, the focus back in the name box
  "B||KP_Enter|stays"
  "|$(tabs 9)|Return|changes" # <<: 1/1
)

start_app
for row in "${rows[@]}"; do
  IFS='|' read -r text focus key label <<<"$row"
  [ -z "$text" ] || type_text "$text"
  # shellcheck disable=SC2086
  [ -z "$focus" ] || keys $focus
  if [ "$label" = changes ]; then
    keys_changing_label "$key"
  else
    before=$(label_image)
    keys "$key"
    sleep 0.5
    [ "$(label_image)" = "$before" ] || fail "$key in the name box changed the position"
    focused_message_box >/dev/null && fail "$key in the name box opened a notice"
  fi
done
# 終了 by keypad Enter: the notice, then the program ends.
keys $(tabs 8) KP_Enter
box=$(wait_message_box) || fail "keypad Enter on 終了 opened no notice"
dismiss_message_box "$box"
wait_app_exit || fail "the program ended with an error"
[ "$(bytes_of "$DATA_FILE")" = "$(printf '"A",2,"",12,1,0,0\r\n' | hex)" ] || fail "data file: $(od -c "$DATA_FILE")"
echo "enter on buttons: ok"
