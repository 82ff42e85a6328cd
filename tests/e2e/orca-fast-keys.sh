#!/usr/bin/env bash
# A word typed fast with Orca running, then at once an access key or Tab: every letter must
# reach the name box before the key acts, and the record the data file keeps must hold the
# whole word. Qt's AT-SPI bridge holds each key until Orca answers; an access key matched
# ahead of the held letters registered "Yam", or sent the rest of the name into the era box.
# RUNS (5) runs of each key at each delay, so that a loss of 1 in 5 shows.
set -euo pipefail
APP=${1:?usage: orca-fast-keys.sh path/to/nadarimu}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
. "$here/orca-start.sh"

RUNS=${RUNS:-5}
read -ra DELAYS <<<"${DELAYS:-5 10}"
read -ra KEYS <<<"${KEYS:-alt+u alt+x alt+a alt+b alt+c alt+p alt+m alt+f Tab}"
WORD="Yamada Taro"
WORD_KEYS=(Y a m a d a space T a r o)
SETTLE_SECONDS=${SETTLE_SECONDS:-0.25}

# The boxes as a screen reader reads them, one control a line.
boxes() { "$orca_python" "$here/atspi-boxes.py"; }
# Waits until Orca's log has not grown for SETTLE_SECONDS: the program has answered every
# key and Orca has said what it had to.
settle() {
  local size=-1 now
  while now=$(stat -c %s "$LOG") && [ "$now" != "$size" ]; do
    size=$now
    sleep "$SETTLE_SECONDS"
  done
}
orca_follows_app() { said_since "$mark" | grep -q '^氏名 text'; }
start_followed_app() {
  mark=$(stat -c %s "$LOG")
  start_app
  wait_until orca_follows_app || fail "Orca did not read the name box at start"
  settle
}

# What the record of each case holds, and what the boxes show, after KEY.
# A record: "name",era,"birth date",prefecture,sex,PC,phone.
record_after() {
  case $1 in
    alt+c) echo "\"$WORD\",2,\"\",12,1,1,0" ;;
    alt+p) echo "\"$WORD\",2,\"\",12,1,0,1" ;;
    alt+f) echo "\"$WORD\",2,\"\",12,0,0,0" ;;
    *) echo "\"$WORD\",2,\"\",12,1,0,0" ;;
  esac
}
boxes_after() {
  local pc='' phone='' male=checked female=''
  case $1 in
    alt+c) pc=checked ;;
    alt+p) phone=checked ;;
    alt+f) male='' female=checked ;;
  esac
  printf '%s\n' "パソコン所有(C)=$pc" "出身地=東京都" "女性(F)=$female" "携帯電話所有(P)=$phone" \
    "氏名=$WORD" "生年月日=" "生年月日 元号=昭和" "男性(M)=$male" | LC_ALL=C sort
}

declare -A lost=() missed=()
cases=()
expected_file=
start_followed_app
for key in "${KEYS[@]}"; do
  [ "$key" != alt+x ] || continue # in sessions of their own, below
  for delay in "${DELAYS[@]}"; do
    for run in $(seq "$RUNS"); do
      case_name="$key at $delay ms, run $run"
      cases+=("$key@$delay")
      xdotool key --delay "$delay" "${WORD_KEYS[@]}" "$key"
      settle
      shown=$(boxes)
      if [ "$shown" != "$(boxes_after "$key")" ]; then
        echo "MISS: $case_name: the boxes show
$(diff <(boxes_after "$key") <(printf '%s\n' "$shown") | sed -n 's/^< /  wanted: /p; s/^> /  shown:  /p')" >&2
        missed[${#cases[@]}]=1
      fi
      [ "$key" = alt+u ] || keys_changing_label alt+u
      settle
      # Letters moved into the era box make 登録 tell of an era not in the list.
      if notice=$(focused_message_box); then dismiss_message_box "$notice"; fi
      expected_file+="$(record_after "$key")"$'\r\n'
      label=$(label_image)
      click_on cmdFF
      wait_until label_differs "$label" || fail "$case_name: >> showed no new record"
    done
  done
done
keys alt+x
box=$(wait_message_box) || fail "no message box at exit"
dismiss_message_box "$box"
wait_app_exit || fail "the program ended with an error"

# The records, case by case.
[ -e "$DATA_FILE" ] || fail "no data file after 終了"
mapfile -t saved < <(tr -d '\r' <"$DATA_FILE")
mapfile -t wanted < <(printf '%s' "$expected_file" | tr -d '\r')
for i in "${!wanted[@]}"; do
  if [ "${saved[$i]:-}" != "${wanted[$i]}" ]; then
    echo "MISS: ${cases[$i]} (record $((i + 1))) saved ${saved[$i]:-nothing}, not ${wanted[$i]}" >&2
    missed[$((i + 1))]=1
  fi
done
for i in "${!missed[@]}"; do
  c=${cases[$((i - 1))]}
  lost[$c]=$((${lost[$c]:-0} + 1))
done
[ "$(bytes_of "$DATA_FILE")" = "$(printf '%s' "$expected_file" | hex)" ] || echo "MISS: the data file's bytes differ" >&2

# Alt+X: the exit notice comes after the whole word, which stays in the box unregistered,
# and no late letter or space answers the notice; the file is written with no record.
if [[ " ${KEYS[*]} " == *" alt+x "* ]]; then
  for delay in "${DELAYS[@]}"; do
    for run in $(seq "$RUNS"); do
      case_name="alt+x at $delay ms, run $run"
      rm -f "$DATA_FILE"
      start_followed_app
      xdotool key --delay "$delay" "${WORD_KEYS[@]}" alt+x
      box=$(wait_message_box) || fail "$case_name: no message box at exit"
      settle
      shown=$(boxes)
      if ! window_focused "$box" || [ "$shown" != "$(boxes_after alt+x)" ]; then
        echo "MISS: $case_name: the notice is $(window_focused "$box" && echo shown || echo gone), the boxes show
$(diff <(boxes_after alt+x) <(printf '%s\n' "$shown") | sed -n 's/^< /  wanted: /p; s/^> /  shown:  /p')" >&2
        lost[alt+x@$delay]=$((${lost[alt+x@$delay]:-0} + 1))
      fi
      if window_focused "$box"; then dismiss_message_box "$box"; fi
      wait_app_exit || fail "$case_name: the program ended with an error"
      [ -e "$DATA_FILE" ] && [ ! -s "$DATA_FILE" ] || fail "$case_name: the data file is not there and empty"
    done
  done
fi

total=0
for c in "${!lost[@]}"; do
  echo "lost or moved: ${c%@*} at ${c#*@} ms, ${lost[$c]} of $RUNS" >&2
  total=$((total + lost[$c]))
done
[ "$total" = 0 ] || fail "$total cases lost or moved letters"
echo "orca fast keys: ok (${#cases[@]} cases in one session, and Alt+X in sessions of its own)"
