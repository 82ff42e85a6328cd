#!/usr/bin/env bash
# A blind user's session with Orca (speech off, its debug log on) against the real program:
# type a name, register, >>, <<, clicks on >> and << from the name, change the era with the arrow keys, tab into the list,
# exit; then on a full file, caret moves by characters and words in Japanese text, Orca's
# status-bar command, an era chosen in the drop-down, Alt+Up there, BackSpace in the era box,
# a review of the window, a grayed box, 𠮷 and € typed (each one character long), the notice
# of unsavable characters, BackSpace over them, undo and redo, << and >> at the ends. After each step the test waits for what Orca says and
# checks it.
set -euo pipefail
APP=${1:?usage: orca-session.sh path/to/nadarimu}
here=$(cd "$(dirname "$0")" && pwd)

. "$here/xsession.sh"
# A private session bus, Orca on it with speech off and its debug log in $LOG, said_since.
. "$here/orca-start.sh"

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

# Waits until Orca has read out the character $1 alone, as it does when the caret moves
# onto it; such lines look like the echo of a typed key, which said_since leaves out.
expect_char() {
  local deadline=$((SECONDS + ${SAY_WAIT:-20}))
  until tail -c +"$((mark + 1))" "$LOG" | grep -aqF -- " - SPEECH OUTPUT: '$1' {"; do
    [ "$SECONDS" -lt "$deadline" ] || { miss "$step_name: Orca did not read out the character $1"; return 0; }
    sleep 0.1
  done
}

# Waits until Orca has been told that $1 was typed into a text box, at $2 and one
# character long (both in characters).
expect_inserted() {
  local deadline=$((SECONDS + ${SAY_WAIT:-20}))
  until tail -c +"$((mark + 1))" "$LOG" | grep -aqF -- "EVENT MANAGER: object:text-changed:insert for [text | 氏名] in [application | nadarimu] ($2, 1, $1)"; do
    [ "$SECONDS" -lt "$deadline" ] || { miss "$step_name: Orca was not told that $1 was typed at $2, one character long"; return 0; }
    sleep 0.1
  done
}

# Waits until Orca's log has the event line $1 (a fixed string) since the step began.
expect_event() {
  local deadline=$((SECONDS + ${SAY_WAIT:-20}))
  until tail -c +"$((mark + 1))" "$LOG" | grep -aqF -- "EVENT MANAGER: $1"; do
    [ "$SECONDS" -lt "$deadline" ] || { miss "$step_name: Orca was not told: $1"; return 0; }
    sleep 0.1
  done
}

# How many events whose line begins with $1 (a fixed string) Orca was told since the step began.
events_since_step() { tail -c +"$((mark + 1))" "$LOG" | grep -acF -- "EVENT MANAGER: $1" || true; }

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

# A click from the name box takes the focus to the button and back before Orca reads either.
step "click on >> from the name"
click_on cmdFF
expect_said '^notification 氏名 Sato 2/2\.$'
step "click on << from the name"
click_on cmdRew
expect_said '^notification 氏名 Yamada Taro 1/2\.$'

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

# Again with a full file: record 1 a Japanese name whose PC box is grayed, record 2 a name
# to which 𠮷 and € are added.
{
  printf '"山田太郎",3,"元年1月8日",12,1,2,0\r\n"鈴木一郎 Ichiro",2,"40年5月6日",0,0,1,1\r\n'
  for i in $(seq 3 100); do printf '"No.%d",1,"%d",5,0,1,2\r\n' "$i" "$i"; done
} | iconv -f UTF-8 -t CP932 >"$DATA_FILE"

step "start on a full file"
start_app
expect_said '^氏名 text' '山田太郎' '1/100'

# A word query at the start of a Japanese word hung the program for good with Qt's own
# answer: the next key must still be heard.
step "Home in the name"
keys Home
expect_char 山
step "Right after Home"
keys Right
expect_char 田
# Ctrl+Right stops where the word read ends: 山田 is passed, and the caret is at 太郎 (2),
# where Qt's own jump went to the end and Orca read 太郎.
step "Ctrl+Right in the name"
keys ctrl+Right
expect_event "object:text-caret-moved for [text | 氏名] in [application | nadarimu] (2, 0,"
expect_said '^山田'
step "Right after Ctrl+Right"
keys Right
expect_char 郎

# Orca's status-bar command (Orca+KP_Enter twice) fetches the state of every object: the era
# box's text field, unfocused then, must not keep its caret moves from being read later.
step "Orca's status-bar command"
keys Insert+KP_Enter Insert+KP_Enter
expect_said 'Status bar not found'
step "Tab into the era box"
keys Tab
expect_said '^生年月日 元号 editable combo box' '^平成'
step "Home in the era box"
keys Home
expect_char 平
step "Right in the era box"
keys Right
expect_char 成
step "Alt+Down opens the eras"
keys alt+Down
expect_said '平成'
step "Up in the open eras"
keys Up
expect_said '^昭和'
step "Return takes the era"
keys Return
expect_said '昭和'
sleep 1
times_read=$(said_since "$mark" | grep -c '昭和' || true)
[ "$times_read" -le 1 ] || miss "Return takes the era: 昭和 was read $times_read times"
step "Alt+Down opens them again"
keys alt+Down
expect_said '昭和'
step "Down in the open eras"
keys Down
expect_said '^平成'
step "Escape closes them"
keys Escape
expect_said '^生年月日 元号'
step "Alt+Down opens them once more"
keys alt+Down
expect_said '昭和'
step "Alt+Up closes them"
keys alt+Up
expect_said '^生年月日 元号' '昭和'
# Typing goes into the box again; BackSpace over 和 is that one change, not 和, 昭 and 昭 again.
step "BackSpace in the era box"
keys End BackSpace
expect_event "object:text-changed:delete for [text | 生年月日 元号] in [application | nadarimu] (1, 1, 和)"
expect_char 和
sleep 1
changes=$(events_since_step "object:text-changed:")
[ "$changes" = 1 ] || miss "BackSpace in the era box: Orca was told $changes text changes"
step "和 typed back"
type_text 和
expect_event "object:text-changed:insert for [text | 生年月日 元号] in [application | nadarimu] (1, 1, 和)"
# Reviewing the window reads the era where the box is, and the sex group's title.
# Any era: a review key that Qt's bridge delivers after Orca's late answer moves the era.
step "review the lines"
keys KP_Up KP_Page_Up KP_Page_Up KP_Page_Up
expect_said '^生年月日\(B\)： (明治|大正|昭和|平成) ' '性別'

step "Tab to the sex"
keys Tab Tab Tab
expect_said '^性別 panel' '^男性\(M\)'
expect_not_said '^性別\.?$'
step "Tab to the grayed box"
keys Tab
expect_said '^パソコン所有\(C\) check box partially checked'
step "grayed box checked"
keys space
expect_said '^checked'
expect_not_said 'partially'
step "then cleared"
keys space
expect_said '^not checked'
expect_not_said 'partially'
step "then checked again"
keys space
expect_said '^checked'
expect_not_said 'partially'

step "Tab to <<"
keys Tab Tab Tab Tab
expect_said '^前の記録へ push button'
step "<< on record 1"
keys space
expect_said '^notification 1/100'

step ">> to record 2"
keys Tab space
expect_said '^氏名 text' '鈴木一郎 Ichiro' '2/100'
# One at a time: xdotool lends each a spare key code, and a second one typed at once can
# reach the program before its key map has caught up.
at=11
for c in 𠮷 €; do
  step "type $c"
  type_text "$c"
  expect_inserted "$c" "$at"
  at=$((at + 1))
done

step "register: 𠮷 and € cannot be saved"
keys alt+u
notice=$(wait_message_box) || fail "no notice of unsavable characters"
expect_said '^alert ナダリム'
# Back in the name box, it is read with 𠮷 and € and the position, once.
step "the notice closed"
dismiss_message_box "$notice"
expect_said '^鈴木一郎 Ichiro𠮷€( selected)?\.?$' '^2/100'
sleep 1
times_read=$(said_since "$mark" | grep -c '2/100' || true)
[ "$times_read" -le 1 ] || miss "the notice closed: the position was read $times_read times"
# BackSpace over € and then 𠮷: each one change of one character.
step "BackSpace over €"
keys End BackSpace
expect_event "object:text-changed:delete for [text | 氏名] in [application | nadarimu] (12, 1, €)"
step "BackSpace over 𠮷"
keys BackSpace
expect_event "object:text-changed:delete for [text | 氏名] in [application | nadarimu] (11, 1, 𠮷)"
sleep 1
changes=$(events_since_step "object:text-changed:")
[ "$changes" = 1 ] || miss "BackSpace over 𠮷: Orca was told $changes text changes"
step "undo"
keys ctrl+z
expect_event "object:text-changed:insert for [text | 氏名] in [application | nadarimu] (11, 2, 𠮷€)"
step "redo"
keys ctrl+shift+z
expect_event "object:text-changed:delete for [text | 氏名] in [application | nadarimu] (11, 2, 𠮷€)"

# Each press waits until it is heard, or Orca's queue outgrows any wait.
for i in $(seq 3 100); do
  step "Shift+Tab to >> on $((i - 1))"
  keys shift+Tab
  expect_said '^次の記録へ push button'
  step ">> to $i"
  keys space
  expect_said "^$i/100"
done
step "Shift+Tab to >> on 100"
keys shift+Tab
expect_said '^次の記録へ push button'
step ">> on 100/100"
keys space
expect_said '^notification 100/100'

step "exit again"
keys alt+x
wait_message_box >/dev/null || fail "no message box at exit"
expect_said '^alert ナダリム'
keys Return
wait_app_exit || fail "the program ended with an error"
[ "$missed" = 0 ] || fail "some steps were not spoken as expected"
echo "orca session: ok"
