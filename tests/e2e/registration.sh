#!/usr/bin/env bash
# 登録 against the real program under X, on files another hand made: only the control the
# user changed reaches the file, and every other field keeps its bytes, also where a file of
# another shape makes a record straddle lines.
#  1. a column added in Calc: 携帯 (Alt+P) on record 2, whose era is line 2's name;
#  2. a line of six fields: the name of record 1, whose phone is line 2's name;
#  3. hand-made numbers (01, 0615, " 3 ", 元号, empty ones, 99999999999999999999): 携帯 only.
# SHOTS=DIR keeps a screenshot of each step there.
set -euo pipefail
APP=${1:?usage: registration.sh path/to/nadarimu}
. "$(dirname "$0")/xsession.sh"

mkdir -p "$(dirname "$DATA_FILE")"
shot() { [ -z "${SHOTS:-}" ] || { mkdir -p "$SHOTS"; import -window root "$SHOTS/$1.png" 2>/dev/null || true; }; }
sjis() { printf '%b' "$1" | iconv -f UTF-8 -t CP932; }

# Starts the program on the file; with notice, dismisses the start notice of its shape.
start_on() { # start_on BYTES-AS-printf notice|quiet [SHOT]
  sjis "$1" >"$DATA_FILE"
  start_app
  if [ "$2" = notice ]; then
    # The notice comes up as the window does, and start_app may have taken either for the
    # window: the box is the one with the focus, the window the other.
    wait_until two_windows_box_focused || fail "no notice of the file's shape"
    local box
    box=$(focused_window)
    WID=$(program_windows | grep -vx "$box")
    shot "$3"
    dismiss_message_box "$box"
    wait_until window_focused "$WID" || fail "the window did not take the focus back"
  fi
}
two_windows_box_focused() {
  [ "$(program_windows | wc -l)" -eq 2 ] && program_windows | grep -qx "$(focused_window)"
}

# Registers, presses 終了, and compares the file with the expected bytes.
register_and_exit() { # register_and_exit WHAT EXPECTED-AS-printf
  keys alt+u
  shot "$1"
  press_exit || fail "$1: the save failed"
  [ "$(bytes_of "$DATA_FILE")" = "$(sjis "$2" | hex)" ] || fail "$1: the file differs:
expected: $(sjis "$2" | hex)
actual:   $(bytes_of "$DATA_FILE")"
}

# 1. Calc's added column.
line1='"山田太郎",2,"0401",12,1,1,0,"メモ1"\r\n'
line3='"佐藤花子",2,"1130",26,0,1,0,""\r\n'
start_on "$line1"'"髙橋①子",3,"0615",13,0,0,1,"メモ2"\r\n'"$line3" notice calc-notice
click_on cmdFF
keys alt+p
register_and_exit calc-column "$line1"'"髙橋①子",3,"0615",13,0,1,1,"メモ2"\r\n'"$line3"

# 2. A line of six fields.
rest='"佐藤花子",3,"0615",13,0,0,1\r\n"鈴木一郎",2,"",12,1,0,0\r\n'
start_on '"山田太郎",2,"0401",12,1,1\r\n'"$rest" notice six-notice
keys End
type_text "x"
register_and_exit six-fields '"山田太郎x",2,"0401",12,1,1\r\n'"$rest"

# 3. Hand-made fields of seven-field lines: no notice at start.
second='"S",01,"",99999999999999999999,"",2, 3 \r\n'
start_on '"R",元号,"d",0615, 1 ,,0\r\n'"$second" quiet
keys alt+p
register_and_exit hand-made '"R",元号,"d",0615, 1 ,,1\r\n'"$second"
echo "registration: ok"
