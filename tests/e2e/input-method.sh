#!/usr/bin/env bash
# Japanese input through a real input method (ibus + mozc, fcitx5 + mozc) under Xvfb, driven
# by real key events and clicks; after each case the data file's bytes are checked.
#
#   input-method.sh path/to/nadarimu [ibus] [fcitx5]     (both frameworks when none is named)
#
# IM_CASES="c d" runs only those cases (IM_RUNS=n times each; IM_KEEP_GOING=1 counts failures); IM_KEEP=folder keeps screenshots and logs of each case;
# QDBUS_DEBUG=1, IM_LOG_RULES (Qt logging rules) and IM_FCITX_VERBOSE (fcitx5 --verbose) trace
# more; NADARIMU_IM_USER is the unprivileged user when run as root (default nobody).
#
# mozc will not run as root, so each case runs as an unprivileged user in a PID namespace of
# its own, with its own HOME, XDG folders and D-Bus session, and a freshly started framework
# (mozc remembers its on/off state). Killing the namespace ends everything it started.
set -euo pipefail

# ---------------------------------------------------------------------------------------
# Inside the namespace, as the unprivileged user, within dbus-run-session.
if [ "${1:-}" = --session ]; then
  framework=$2
  fcitx_running() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true'
  }
  case $framework in
    ibus)
      ibus-daemon --replace --panel=disable >"$HOME/im.log" 2>&1 &
      for _ in $(seq 300); do ibus list-engine >/dev/null 2>&1 && break; sleep 0.1; done
      for _ in $(seq 60); do
        ibus engine mozc-jp 2>>"$HOME/im.log" || true
        [ "$(ibus engine 2>/dev/null)" = mozc-jp ] && break
        sleep 0.5
      done
      [ "$(ibus engine 2>/dev/null)" = mozc-jp ] || { echo "ibus: mozc-jp could not be selected" >"$HOME/im-failed"; exit 1; }
      ;;
    fcitx5)
      mkdir -p "$XDG_CONFIG_HOME/fcitx5"
      # The keyboard and mozc, with mozc active from the start.
      cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
      cat >"$XDG_CONFIG_HOME/fcitx5/config" <<'EOF'
[Behavior]
ActiveByDefault=True
EOF
      # key_trace logs every key event fcitx5 has answered.
      fcitx5 --disable=wayland,waylandim,kimpanel,notificationitem --verbose=${IM_FCITX_VERBOSE:-key_trace=5} >"$HOME/im.log" 2>&1 &
      # Asking fcitx5-remote too early would have D-Bus start a second fcitx5.
      for _ in $(seq 300); do fcitx_running && break; sleep 0.1; done
      fcitx_running || { echo "fcitx5 did not start" >"$HOME/im-failed"; exit 1; }
      ;;
  esac
  if [ -n "${WITH_ORCA:-}" ]; then
    # Orca on this session's buses, speech off and every utterance in its debug log.
    mkdir -p "$HOME/orca-prefs"
    SPEECHD_ADDRESS="unix_socket:$HOME/no-speech-dispatcher" SPEECHD_CMD=/bin/false LC_ALL=C.UTF-8 \
      "$ORCA_PYTHON" "$ORCA_LOGGED" -u "$HOME/orca-prefs" --debug-file "$HOME/orca.log" >"$HOME/orca.out" 2>&1 &
    for _ in $(seq 600); do grep -aqs 'ORCA: Startup complete' "$HOME/orca.log" && break; sleep 0.1; done
    grep -aqs 'ORCA: Startup complete' "$HOME/orca.log" || { echo "Orca did not start" >"$HOME/im-failed"; exit 1; }
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  fi
  : >"$HOME/im-ready"
  rc=0
  "$APP" >"$HOME/app.log" 2>&1 || rc=$?
  echo "$rc" >"$HOME/app.rc"
  exit 0
fi

# ---------------------------------------------------------------------------------------
# The driver, outside.
APP=${1:?usage: input-method.sh path/to/nadarimu [ibus] [fcitx5]}
shift
frameworks=("$@")
[ ${#frameworks[@]} -gt 0 ] || frameworks=(ibus fcitx5)
script=$(readlink -f "$0")

skip() { echo "SKIPPED: $*"; exit 77; }

for tool in Xvfb xdotool import unshare setpriv dbus-run-session; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (make deps-test installs it)"
done
for fw in "${frameworks[@]}"; do
  case $fw in
    ibus) command -v ibus-daemon >/dev/null && [ -x /usr/lib/ibus-mozc/ibus-engine-mozc ] ||
            skip "ibus or ibus-mozc is not installed (make deps-test installs them)" ;;
    fcitx5) command -v fcitx5 >/dev/null && compgen -G '/usr/lib/*/fcitx5/fcitx5-mozc.so' >/dev/null &&
              compgen -G '/usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so' >/dev/null ||
              skip "fcitx5, fcitx5-mozc or fcitx5-frontend-qt6 is not installed (make deps-test installs them)" ;;
    *) echo "unknown input method framework: $fw" >&2; exit 2 ;;
  esac
done

# As root the cases run as an unprivileged user; otherwise as oneself, in a user namespace.
if [ "$(id -u)" -eq 0 ]; then
  im_user=${NADARIMU_IM_USER:-nobody}
  id "$im_user" >/dev/null 2>&1 || skip "no unprivileged user '$im_user' to run mozc as"
  im_group=$(id -gn "$im_user")
  namespace=(unshare --pid --fork --mount-proc --kill-child)
  drop=(setpriv --reuid="$im_user" --regid="$im_group" --clear-groups)
else
  im_user=$(id -un)
  im_group=$(id -gn)
  namespace=(unshare --user --map-current-user --pid --fork --mount-proc --kill-child)
  drop=()
fi
"${namespace[@]}" true 2>/dev/null || skip "cannot make a PID namespace here (${namespace[*]})"
probe_home=$(mktemp -d)
chown "$im_user:$im_group" "$probe_home"
"${namespace[@]}" "${drop[@]}" env -i PATH=/usr/bin:/bin HOME="$probe_home" XDG_RUNTIME_DIR="$probe_home" \
  dbus-run-session -- true >/dev/null 2>&1 || { rm -rf "$probe_home"; skip "cannot start a D-Bus session as $im_user"; }
rm -rf "$probe_home"

. "$(dirname "$script")/xsession.sh"

# The unprivileged user must reach its home and the program inside the private work folder.
chmod 711 "$work"
# The program and this script are copied there: the source tree may be closed to that user.
cp "$APP" "$work/nadarimu-under-test"
cp "$script" "$work/input-method-session.sh"
cp "$(dirname "$script")/orca-logged.py" "$work/orca-logged.py"
chmod 755 "$work/nadarimu-under-test" "$work/input-method-session.sh" "$work/orca-logged.py"
# The cases named orca_* run Orca beside the program (skipped where there is no Orca).
orca_python=
if command -v orca >/dev/null; then orca_python=$(sed -n '1s/^#! *//p' "$(command -v orca)"); fi

session_pid=
H=
# The namespace's first process ends only when all the others in it have ended.
end_session() {
  [ -n "$session_pid" ] || return 0
  local first
  first=$(ps -o pid= --ppid "$session_pid" | tr -d ' ' || true)
  kill -KILL "$session_pid" 2>/dev/null || true
  wait "$session_pid" 2>/dev/null || true
  [ -z "$first" ] || wait_until -t 20 gone "$first" || echo "warning: the session's processes did not end" >&2
  # The accessibility bus of the session, which its launcher named on the X root window.
  xprop -root -remove AT_SPI_BUS 2>/dev/null || true
  session_pid=
}
gone() { ! kill -0 "$1" 2>/dev/null; }
previous_exit_trap=$(trap -p EXIT | sed -E "s/^trap -- '(.*)' EXIT$/\1/")
trap 'end_session; eval "$previous_exit_trap"' EXIT

im_fail() {
  echo "FAIL [$framework, case $case_name]: $*" >&2
  if [ -n "$H" ]; then
    for f in session.log app.log im.log im-failed orca.out; do
      [ -s "$H/$f" ] && tail -n 40 "$H/$f" | sed "s/^/  $f: /" >&2
    done
  fi
  shot failed
  keep_logs
  exit 1
}

# IM_KEEP=folder keeps screenshots and the logs of each case.
keep_logs() {
  [ -n "${IM_KEEP:-}" ] || return 0
  mkdir -p "$IM_KEEP"
  local f
  for f in app.log im.log session.log orca.out orca.log; do
    [ -e "$H/$f" ] && cp "$H/$f" "$IM_KEEP/$framework-$case_name-$f"
  done
  return 0
}

shot() {
  [ -n "${IM_KEEP:-}" ] || return 0
  mkdir -p "$IM_KEEP"
  import -window root "$IM_KEEP/$framework-$case_name-$1.png" 2>/dev/null || true
}

start_session() {
  with_orca=
  case $case_name in orca_*) with_orca=1 ;; esac
  H="$work/home-$framework-$case_name"
  rm -rf "$H"
  mkdir -p "$H/run" "$H/data" "$H/config" "$H/cache"
  chmod 700 "$H/run"
  chown -R "$im_user:$im_group" "$H"
  local im_module=$framework
  [ "$framework" = fcitx5 ] && im_module=fcitx
  # The namespace's first process stays root: when it is killed, the kernel ends the rest.
  "${namespace[@]}" sh -c '"$@" & wait' sh "${drop[@]}" env -i PATH=/usr/bin:/bin HOME="$H" \
    XDG_RUNTIME_DIR="$H/run" XDG_DATA_HOME="$H/data" XDG_CONFIG_HOME="$H/config" XDG_CACHE_HOME="$H/cache" \
    DISPLAY="$DISPLAY" LANG=C.UTF-8 APP="$work/nadarimu-under-test" ${with_orca:+WITH_ORCA=1 ORCA_PYTHON=$orca_python ORCA_LOGGED=$work/orca-logged.py} ${QDBUS_DEBUG:+QDBUS_DEBUG=$QDBUS_DEBUG} ${IM_FCITX_VERBOSE:+IM_FCITX_VERBOSE=$IM_FCITX_VERBOSE} \
    QT_IM_MODULE="$im_module" QT_LOGGING_RULES="qt.qpa.input.methods=true${IM_LOG_RULES:+;$IM_LOG_RULES}" \
    dbus-run-session -- bash "$work/input-method-session.sh" --session "$framework" >"$H/session.log" 2>&1 &
  session_pid=$!
  wait_until -t 60 test -e "$H/im-ready" -o -e "$H/im-failed" || im_fail "the input method did not start"
  # The framework itself not starting says nothing about the program.
  if [ -e "$H/im-failed" ]; then
    sed 's/^/  /' "$H/im.log" >&2
    skip "$(cat "$H/im-failed")"
  fi
  WID=$(timeout 30 xdotool search --sync --onlyvisible --name '^ナダリム$' | head -n1) || im_fail "no window appeared"
}

# The number of key events the input method has answered (ibus logs each one).
answered() { grep -cE 'filterEvent(Finished)? return' "$H/app.log" 2>/dev/null || true; }
answered_all() { [ "$(answered)" -ge "$sent" ]; }
sent=0
# Whether the focus is in a text box, where keys go through the input method; keys for a
# button or the message box go straight to the window, in the order the X server sends them.
in_box=1

# Sends key chords (xdotool key syntax) one by one and waits until the input method has
# answered every press and release: only then has the composition been shown.
keys() {
  local k
  for k in "$@"; do
    xdotool key "$k"
    key_events $((2 * ($(tr -cd + <<<"$k" | wc -c) + 1)))
  done
}

type_text() {
  xdotool type --delay 30 "$1"
  key_events $((2 * ${#1}))
}

key_events() {
  [ "$in_box" = 1 ] || return 0
  sent=$((sent + $1))
  case $framework in
    ibus) wait_until -t 20 answered_all || im_fail "ibus answered $(answered) of $sent key events" ;;
    fcitx5) fcitx_settle ;;
  esac
}

# The pixels of a control's rectangle in the window (x y w h).
pixels() { import -window "$WID" -crop "$3x$4+$1+$2" +repage rgb:- 2>/dev/null | md5sum; }

# Japanese input on. ibus: Zenkaku_Hankaku once; a press the input method did not take
# changed nothing, so it is safe to press again until it has taken one.
# mozc takes the press and lets the release through, so an odd number of taken
# Zenkaku_Hankaku events means on. (Which answer is the press cannot be told by its place:
# xdotool lends the key a spare keycode for the moment, and the program may see the press or
# the release of it as no key at all, keysym 0.)
zenkaku_taken() { grep -E 'filterEvent(Finished)? return [0-9]+ 65322 [0-9]+ true$' "$H/app.log" | wc -l; }
japanese_on() {
  case $framework in
    ibus)
      # Keys that come before mozc's server listens go through untouched.
      wait_until -t 20 mozc_listening || im_fail "mozc's server did not start"
      local tries
      for tries in $(seq 50); do
        keys Zenkaku_Hankaku
        [ $(($(zenkaku_taken) % 2)) -eq 1 ] && return 0
        sleep 0.2
      done
      im_fail "mozc never took Zenkaku_Hankaku"
      ;;
    fcitx5) fcitx_japanese_on ;;
  esac
}

# fcitx5 logs each key event it has answered; the program may still be drawing what came
# with the answer, so the window is also waited on until two pictures in a row agree.
fcitx_answered() { grep -c 'KeyEvent handling time' "$H/im.log" 2>/dev/null || true; }
fcitx_answered_all() { [ "$(fcitx_answered)" -ge "$sent" ]; }
fcitx_settle() {
  wait_until -t 20 fcitx_answered_all || im_fail "fcitx5 answered $(fcitx_answered) of $sent key events"
  wait_until -t 10 window_still || im_fail "the window never stopped changing"
}
window_still() {
  local one two
  one=$(import -window "$WID" rgb:- 2>/dev/null | md5sum)
  two=$(import -window "$WID" rgb:- 2>/dev/null | md5sum)
  [ "$one" = "$two" ]
}
# Under fcitx5, mozc starts in hiragana once fcitx5 activates it, which this profile does
# from the start. The program's input context comes after its window: a Control key that
# fcitx5 has answered shows it is there (a press it never saw reached the window, harmlessly).
fcitx_japanese_on() {
  local tries before
  for tries in $(seq 50); do
    before=$(fcitx_answered)
    xdotool key ctrl
    if wait_until -t 2 fcitx_answered_since "$((before + 2))"; then
      sent=$(fcitx_answered)
      wait_until -t 20 mozc_listening || im_fail "mozc's server did not start"
      return 0
    fi
  done
  im_fail "fcitx5 never answered a key from the program"
}
fcitx_answered_since() { [ "$(fcitx_answered)" -ge "$1" ]; }

mozc_listening() { [ -s "$H/config/mozc/.session.ipc" ]; }

click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }

# Places of the controls, in pixels of the window.
NAME=(88 8 185 18); BIRTHDAY=(160 40 113 18)
at_name() { click 180 17; in_box=1; }
at_birthday() { click 216 49; in_box=1; }
at_add() { click 340 20; in_box=0; }
at_forward() { click 360 192; in_box=1; } # >> puts the focus in the name box

# Alt+X, then OK on the message; waits until the program has ended.
exit_program() {
  shot before-exit
  # One chord, Alt and X back to back; the message box it opens takes the keys that follow
  # past the input method, so the box is waited for, not the input method's answers.
  xdotool key --delay 0 alt+x
  wait_until -t 20 message_box_shown || im_fail "no message box after Alt+X"
  # Shown is not yet focused: a Return sent before the box has the focus goes to the window.
  wait_until -t 20 message_box_focused || im_fail "the message box after Alt+X never took the focus"
  shot exit-message
  in_box=0
  keys Return
  wait_until -t 20 test -e "$H/app.rc" || im_fail "the program did not end"
  [ "$(cat "$H/app.rc")" = 0 ] || im_fail "the program ended with status $(cat "$H/app.rc")"
}
message_box_shown() { xdotool search --onlyvisible --name '^ナダリム$' 2>/dev/null | grep -qv "^$WID\$"; }
no_message_box() { ! message_box_shown; }
message_box_focused() { focused_message_box >/dev/null; }

expect_file() {
  local data="$H/data/nadarimu/A/カロメス.txt"
  [ -e "$data" ] || im_fail "no data file was written"
  local expected actual
  expected=$(printf '%b' "$1" | od -An -tx1)
  actual=$(od -An -tx1 "$data")
  [ "$expected" = "$actual" ] || im_fail "data file differs:
  expected:$expected
  actual:  $actual"
}

# Types a word into the empty name box and converts it; waits until the box shows the
# composition. The input method's answers come before the program has drawn them, and a key
# sent before then would find a program that knows of no composition yet.
convert_in_name() {
  local empty; empty=$(pixels "${NAME[@]}")
  type_text "$1"; keys space
  wait_until -t 10 pixels_differ "$empty" "${NAME[@]}" || im_fail "no composition to be seen in the name box"
}
pixels_differ() { local before=$1; shift; [ "$(pixels "$@")" != "$before" ]; }

# The preedit shows in a box whose text is still empty: its pixels change.
expect_composition_in() {
  local before=$1; shift
  [ "$(pixels "$@")" != "$before" ] || im_fail "no composition to be seen in the box"
}

# ---------------------------------------------------------------------------------------
# The cases. Each starts with a fresh program and input method, and Japanese input on.
rec() { printf '"%s",2,"%s",12,1,0,0\\r\\n' "$1" "$2"; }
YAMADA='\xe5\xb1\xb1\xe7\x94\xb0'              # 山田, as the program holds it...
YAMADA_SJIS='\x8e\x52\x93\x63'                  # ...and as the file holds it
NIGATSU_SJIS='\x82\xc9\x82\xaa\x82\xc2'         # にがつ

case_a() { # committed with Return, then 登録
  type_text yamada; keys space Return
  at_add
  exit_program
  expect_file "$(rec "$YAMADA_SJIS" "")"
}

case_b() { # 山田 still in conversion, click 登録
  convert_in_name yamada
  at_add
  exit_program
  expect_file "$(rec "$YAMADA_SJIS" "")"
}

case_c() { # 山田 still in conversion, Alt+U
  convert_in_name yamada
  alt_chord u
  shot after-alt-u
  exit_program
  expect_file "$(rec "$YAMADA_SJIS" "")"
}

case_c_chord() { # 山田 still in conversion, Alt+U as one chord (Alt and U back to back)
  convert_in_name yamada
  chord alt+u
  shot after-alt-u
  exit_program
  expect_file "$(rec "$YAMADA_SJIS" "")"
}

case_x_chord() { # 山田 registered; 田中 in conversion; Alt+X as one chord ends the program
  type_text yamada; keys space Return
  chord alt+u
  convert_in_name tanaka
  exit_program
  expect_file "$(rec "$YAMADA_SJIS" "")"
}

case_d() { # 山田 committed; にがつ open in the birth-date box; click >>
  type_text yamada; keys space Return
  at_birthday
  local empty; empty=$(pixels "${BIRTHDAY[@]}")
  type_text nigatsu
  expect_composition_in "$empty" "${BIRTHDAY[@]}"
  shot composing
  at_forward
  alt_chord u
  exit_program
  expect_file "$(rec "$YAMADA_SJIS" "$NIGATSU_SJIS")"
}

case_box_to_box() { # にがつ open in the birth-date box; click into the name box
  type_text yamada; keys space Return
  at_birthday
  local empty; empty=$(pixels "${BIRTHDAY[@]}")
  type_text nigatsu
  expect_composition_in "$empty" "${BIRTHDAY[@]}"
  at_name
  alt_chord u
  exit_program
  expect_file "$(rec "$YAMADA_SJIS" "$NIGATSU_SJIS")"
}

case_forward_new() { # record 1 registered; にがつ open in the birth-date box; >> opens a blank record
  type_text yamada; keys space Return
  alt_chord u
  at_birthday
  local empty; empty=$(pixels "${BIRTHDAY[@]}")
  type_text nigatsu
  expect_composition_in "$empty" "${BIRTHDAY[@]}"
  at_forward
  alt_chord u
  exit_program
  expect_file "$(rec "$YAMADA_SJIS" "")$(rec "" "")"
}

case_era() { # 平成 in conversion in the era box (over the selected 昭和); click into the name box
  alt_chord b
  type_text heisei; keys space
  at_name
  alt_chord u
  exit_program
  expect_file '"",3,"",12,1,0,0\r\n'
}

case_list() { # 東京 in conversion in the name box; click 山形県 in the prefecture list
  convert_in_name toukyou
  click 60 97; in_box=0 # keys for the list bypass the input method
  alt_chord u
  exit_program
  expect_file "$(printf '"%s",2,"",5,1,0,0\\r\\n' '\x93\x8c\x8b\x9e')"
}

case_e() { # 〜 and − through mozc, committed, registered
  type_text '~'; keys Return
  type_text '-'; keys F9 Return
  alt_chord u
  # Each is one character of JIS X 0208 with ～ and －, which it reads back as. The window's
  # font draws 〜 and ～ the same, but − narrower than －: the notice after 登録 names that one,
  # and is answered before the exit.
  wait_until -t 20 message_box_shown || im_fail "no notice of − → － after 登録"
  wait_until -t 20 message_box_focused || im_fail "the notice after 登録 never took the focus"
  in_box=0
  keys Return
  wait_until -t 20 no_message_box || im_fail "the notice after 登録 stayed"
  exit_program
  expect_file "$(rec '\x81\x60\x81\x7c' "")"
}

# A name typed fast, then at once an access key, in one stream of key events: the input
# method still works through the name when the key reaches the window. The name must reach
# the box once, whole. IM_BURST_LOAD busy loops (2) run beside it: under load the input
# method falls further behind.
YAMADA_TAROU_SJIS='\x8e\x52\x93\x63\x91\xbe\x98\x59' # 山田太郎
burst() {
  local loops=() i
  for i in $(seq "${IM_BURST_LOAD:-2}"); do
    sh -c 'while :; do :; done' &
    loops+=($!)
  done
  xdotool key --delay "${IM_BURST_DELAY:-1}" "$@"
  kill "${loops[@]}" 2>/dev/null || true
  wait "${loops[@]}" 2>/dev/null || true
  wait_until -t 30 answers_stopped || im_fail "the input method never stopped answering"
  wait_until -t 10 window_still || im_fail "the window never stopped changing"
  sent=$(all_answered)
}
all_answered() { case $framework in ibus) answered ;; fcitx5) fcitx_answered ;; esac; }
answers_stopped() {
  local before; before=$(all_answered)
  sleep 0.5
  [ "$(all_answered)" = "$before" ]
}
TAROU_KEYS=(y a m a d a t a r o u space Return)

case_burst_u() { # 山田太郎 committed with Return, then Alt+U, all at 1 ms a key
  burst "${TAROU_KEYS[@]}" alt+u
  exit_program
  expect_file "$(rec "$YAMADA_TAROU_SJIS" "")"
}

case_burst_c() { # the same, then Alt+C ticks パソコン所有, then 登録
  burst "${TAROU_KEYS[@]}" alt+c
  in_box=0 # the check box has the focus
  alt_chord u
  exit_program
  expect_file '"\x8e\x52\x93\x63\x91\xbe\x98\x59",2,"",12,1,1,0\r\n'
}

case_burst_n() { # the same, then Alt+N (the name box, where the focus is), then 登録
  burst "${TAROU_KEYS[@]}" alt+n
  alt_chord u
  exit_program
  expect_file "$(rec "$YAMADA_TAROU_SJIS" "")"
}

case_burst_a() { # the same, then Alt+A (the prefecture list), then 登録
  burst "${TAROU_KEYS[@]}" alt+a
  in_box=0 # keys for the list bypass the input method
  alt_chord u
  exit_program
  expect_file "$(rec "$YAMADA_TAROU_SJIS" "")"
}

case_burst_open_u() { # 山田 typed and converted at 1 ms a key, still open, then Alt+U
  burst y a m a d a space alt+u
  exit_program
  expect_file "$(rec "$YAMADA_SJIS" "")"
}

# What Orca said, one utterance a line.
orca_said() { grep -a ' - SPEECH OUTPUT: ' "$H/orca.log" 2>/dev/null | sed -E "s/^.* - SPEECH OUTPUT: '(.*)'[[{].*$/\1/" || true; }
said_once() { [ "$(orca_said | grep -cx -- "$1")" = 1 ]; }
expect_said_once() {
  wait_until -t 10 said_once "$1" || im_fail "Orca did not say '$1' once; it said:
$(orca_said | tail -n 20 | sed 's/^/  | /')"
}

case_orca_commit() { # 山田 committed with Return: Orca reads it, though no key reached the window
  type_text yamada; keys space Return
  expect_said_once "notification $(printf '\u5c71\u7530')."
  alt_chord u
  exit_program
  expect_file "$(rec "$YAMADA_SJIS" "")"
}

case_orca_alt_u() { # 山田 still in conversion, Alt+U: Orca reads 山田 and the position
  convert_in_name yamada
  chord alt+u
  # Orca reads the last of two notifications that come together: they are joined.
  expect_said_once "notification $(printf '\u5c71\u7530') 1/1."
  exit_program
  expect_file "$(rec "$YAMADA_SJIS" "")"
}

# A chord with no pause between its keys, as a script or a fast hand sends it.
chord() {
  xdotool key --delay 0 "$1"
  key_events 4
}

# Alt held, a wait for the input method, then the letter, as a slow hand presses a chord.
alt_chord() {
  xdotool keydown alt
  key_events 1
  xdotool key "$1"
  key_events 2
  xdotool keyup alt
  key_events 1
}

cases=(a b c c_chord x_chord d box_to_box forward_new era list e burst_u burst_c burst_n burst_a burst_open_u orca_commit orca_alt_u)
[ -z "${IM_CASES:-}" ] || read -r -a cases <<<"$IM_CASES"

# IM_RUNS=n runs each case n times; IM_KEEP_GOING=1 goes on after a failed case and counts them.
failed=0
for framework in "${frameworks[@]}"; do
  for case_name in "${cases[@]}"; do
    if [[ $case_name == orca_* ]] && [ -z "$orca_python" ]; then
      echo "$framework case $case_name: skipped, Orca is not installed"
      continue
    fi
    for run in $(seq "${IM_RUNS:-1}"); do
      started=$(date +%s%N)
      sent=0 in_box=1
      start_session
      japanese_on
      if [ -n "${IM_KEEP_GOING:-}" ]; then
        ("case_$case_name") || { failed=$((failed + 1)); end_session; continue; }
      else
        "case_$case_name"
      fi
      end_session
      keep_logs
      ms=$((($(date +%s%N) - started) / 1000000))
      printf '%s case %s: ok (%d.%01d s)\n' "$framework" "$case_name" $((ms / 1000)) $((ms % 1000 / 100))
    done
  done
done
[ "$failed" = 0 ] || { echo "input method: $failed cases failed" >&2; exit 1; }
echo "input method: ok"
