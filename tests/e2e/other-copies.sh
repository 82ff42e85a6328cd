#!/usr/bin/env bash
# The edges where another copy or another program meets the data file, and what the
# user's typing or command line cannot do to it, against the real program under X:
#  - a second copy on the same file says so and ends; the first is unaffected;
#  - a copy that was killed leaves no lock that stops the next start;
#  - at 終了, a file that another program changed is asked about (いいえ keeps all, はい saves);
#  - a pasted line break is saved as spaces, the record on one line;
#  - 登録 names the characters that will be saved as "?";
#  - -reverse and -stylesheet on the command line change nothing; QT_QPA_PLATFORM still works;
#  - a lock left under another host name is taken over;
#  - chmod or chattr -i since start-up saves without a question;
#  - a disk unmounted while the window is open is asked about, and saved to once it is back;
#  - with no HOME and a relative XDG_DATA_HOME, start-up says so and writes nothing.
# SHOTS=DIR keeps a screenshot of each message box there.
set -euo pipefail
APP=${1:?usage: other-copies.sh path/to/nadarimu}
. "$(dirname "$0")/xsession.sh"

command -v xclip >/dev/null || { echo "SKIPPED: xclip is not installed (scripts/install-deps.sh test)"; exit 77; }
mkdir -p "$(dirname "$DATA_FILE")"

# poll SECONDS COMMAND...: runs COMMAND until it succeeds; 1 when the time runs out.
poll() {
  local end=$((SECONDS + $1)); shift
  until "$@"; do [ "$SECONDS" -lt "$end" ] || return 1; sleep 0.05; done
}
alive() { kill -0 "$1" 2>/dev/null; }
dead() { ! alive "$1"; }
mapped() { xdotool search --onlyvisible --name '^ナダリム$' 2>/dev/null | grep -qx "$1"; }
unmapped() { ! mapped "$1"; }
shot() { [ -z "${SHOTS:-}" ] || { mkdir -p "$SHOTS"; import -window root "$SHOTS/$1.png" 2>/dev/null || true; }; }
lock_files() { ls "$XDG_STATE_HOME"/nadarimu/nadarimu-*.lock 2>/dev/null; }

# Presses KEY in the message box that is up, and waits until it has gone.
answer_box() { # answer_box WHAT KEY
  local box
  box=$(wait_message_box) || fail "$1: no message box"
  shot "$1"
  keys "$2"
  poll 20 unmapped "$box" || fail "$1: the message box stayed after $2"
}

# Presses 終了, dismisses the notice, and answers the question that follows with KEY.
exit_answering() { # exit_answering WHAT KEY
  keys alt+x
  answer_box "$1-notice" Return
  answer_box "$1-question" "$2"
}

two_records() { printf '"First",2,"",12,1,0,0\r\n"Second",3,"x",0,0,1,1\r\n'; }

# 1. A second copy on the same data file, started as from the desktop, then as from ssh (no
# XDG_RUNTIME_DIR) and as from su (the first user's XDG_RUNTIME_DIR, no folder of this user's).
two_records >"$DATA_FILE"
start_app
first_pid=$app_pid first_wid=$WID
type_text "Edited"
keys alt+u
other_run="$work/other-run"; mkdir -p "$other_run"; chmod 0755 "$other_run"
for how in desktop ssh su; do
  case $how in
    desktop) "$APP" >"$work/second.log" 2>&1 & ;;
    ssh) env -u XDG_RUNTIME_DIR "$APP" >"$work/second.log" 2>&1 & ;;
    su) XDG_RUNTIME_DIR="$other_run" "$APP" >"$work/second.log" 2>&1 & ;;
  esac
  second_pid=$!
  answer_box "second-copy-$how" Return
  poll 20 dead "$second_pid" || fail "the second copy ($how) did not end after its message"
  rc=0; wait "$second_pid" || rc=$?
  [ "$rc" -ne 0 ] || fail "the second copy ($how) ended as if it had run"
  [ "$(bytes_of "$DATA_FILE")" = "$(two_records | hex)" ] || fail "the second copy ($how) touched the data file"
  mapped "$first_wid" || fail "the first copy's window went away"
  alive "$first_pid" || fail "the first copy ended"
done
# The first saves as usual: one notice, no question. (Back into its window first, as a
# click would with a window manager.)
xdotool windowfocus --sync "$first_wid"
keys alt+x
answer_box first-exit Return
wait_app_exit || fail "the first copy ended with an error"
expected=$(printf '"FirstEdited",2,"",12,1,0,0\r\n"Second",3,"x",0,0,1,1\r\n' | hex)
[ "$(bytes_of "$DATA_FILE")" = "$expected" ] || fail "the first copy's save is not as expected"
[ -z "$(lock_files)" ] || fail "a lock stayed after a normal end: $(lock_files)"

# 2. A killed copy: its lock is left behind, and the next start takes it over.
start_app
kill -KILL "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
[ -n "$(lock_files)" ] || fail "the killed copy left no lock to take over (is the lock kept elsewhere?)"
start_app
keys alt+x
answer_box after-kill Return
wait_app_exit || fail "the copy after the killed one ended with an error"
[ "$(bytes_of "$DATA_FILE")" = "$expected" ] || fail "the copy after the killed one changed the records"

# 3. Another program edits the file while the window is open.
two_records >"$DATA_FILE"
start_app
type_text "Mine"
keys alt+u
theirs='"Theirs",2,"",12,1,0,0\r\n'
printf "$theirs" >"$DATA_FILE"
# Return picks the default, いいえ: nothing is written, the window stays with the records.
exit_answering changed-no Return
mapped "$WID" || fail "the window went away after いいえ"
alive "$app_pid" || fail "the program ended after いいえ"
[ "$(bytes_of "$DATA_FILE")" = "$(printf "$theirs" | hex)" ] || fail "いいえ: the other program's file was overwritten"
# 終了 again asks again; its access key Y answers はい and the records in the window are saved.
exit_answering changed-yes y
wait_app_exit || fail "the program ended with an error after はい"
expected=$(printf '"FirstMine",2,"",12,1,0,0\r\n"Second",3,"x",0,0,1,1\r\n' | hex)
[ "$(bytes_of "$DATA_FILE")" = "$expected" ] || fail "はい: the window's records were not saved"

# 4. A line break pasted into the name.
rm -f "$DATA_FILE"
start_app
printf 'Line1\r\nLine2\nLine3' | xclip -selection clipboard -i
keys ctrl+v alt+u
shot pasted
keys alt+x
answer_box paste-exit Return
wait_app_exit || fail "the program ended with an error after the paste"
expected=$(printf '"Line1  Line2 Line3",2,"",12,1,0,0\r\n' | hex)
[ "$(bytes_of "$DATA_FILE")" = "$expected" ] || fail "the pasted line break reached the file: $(od -c "$DATA_FILE")"

# 5. Characters Shift_JIS cannot hold: 登録 names them, the record is kept as typed,
# and the file gets "?" for each.
rm -f "$DATA_FILE"
start_app
printf '\xf0\xa0\xae\xb7\xe7\x94\xb0 \xe2\x82\xac' | xclip -selection clipboard -i # 𠮷田 €
keys ctrl+v alt+u
answer_box unsavable Return
keys alt+x
answer_box unsavable-exit Return
wait_app_exit || fail "the program ended with an error after the notice"
expected=$(printf '"?\x93\x63 ?",2,"",12,1,0,0\r\n' | hex)
[ "$(bytes_of "$DATA_FILE")" = "$expected" ] || fail "characters outside Shift_JIS: $(od -c "$DATA_FILE")"

# 6. Qt's options on the command line do nothing: not mirrored, no style sheet read.
printf '"One",2,"",12,1,0,0\r\n' >"$DATA_FILE"
printf 'QLineEdit { qproperty-maxLength: 2; }\n' >"$work/sheet.qss"
"$APP" -reverse -stylesheet "$work/sheet.qss" >"$work/app.log" 2>&1 &
app_pid=$!
WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^ナダリム$' | head -n1) || fail "no window with options"
poll 20 bash -c "[ \"\$(xdotool getwindowfocus)\" = $WID ]" || true
shot options
click_at 360 192 # where >> is, left to right; mirrored, this is the prefecture list
type_text "Abcdef"
keys alt+u alt+x
answer_box options-exit Return
wait_app_exit || fail "the program ended with an error with options"
expected=$(printf '"One",2,"",12,1,0,0\r\n"Abcdef",2,"",12,1,0,0\r\n' | hex)
[ "$(bytes_of "$DATA_FILE")" = "$expected" ] || fail "command-line options changed the window: $(od -c "$DATA_FILE")"

# QT_QPA_PLATFORM still chooses the display: offscreen, with no X display at all.
env -u DISPLAY QT_QPA_PLATFORM=offscreen "$APP" >"$work/offscreen.log" 2>&1 &
app_pid=$!
poll 20 bash -c '[ -n "$(ls "$XDG_STATE_HOME"/nadarimu/nadarimu-*.lock 2>/dev/null)" ]' || fail "the program did not start offscreen: $(cat "$work/offscreen.log")"
alive "$app_pid" || fail "the program ended offscreen"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
# 7. Where no lock can be made (the state folder on a read-only file system), the program
# still starts and saves: the check at 終了 guards the file then. Needs root for the mount.
ro_run="$work/ro-run"; mkdir -p "$ro_run"
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o ro,mode=0700 tmpfs "$ro_run" 2>/dev/null; then
  printf '"One",2,"",12,1,0,0\r\n' >"$DATA_FILE"
  XDG_STATE_HOME="$ro_run" start_app
  type_text "X"
  keys alt+u alt+x
  answer_box no-lock-exit Return
  wait_app_exit || { umount -l "$ro_run"; fail "the program ended with an error without a lock"; }
  umount -l "$ro_run"
  expected=$(printf '"OneX",2,"",12,1,0,0\r\n' | hex)
  [ "$(bytes_of "$DATA_FILE")" = "$expected" ] || fail "without a lock: $(od -c "$DATA_FILE")"
else
  echo "note: not run: the start without a lock (needs root and tmpfs mounts)"
fi

# 8. A lock left by this machine under its old host name.
one='"One",2,"",12,1,0,0\r\n'
printf "$one" >"$DATA_FILE"
key=$(printf '%s' "$(realpath "$DATA_FILE")" | sha256sum | cut -c1-32)
mkdir -p -m 0700 "$XDG_STATE_HOME/nadarimu"
printf '999999\nnadarimu\notherhost\n' >"$XDG_STATE_HOME/nadarimu/nadarimu-$key.lock"
start_app
type_text "H"
keys alt+u alt+x
answer_box foreign-lock-exit Return
wait_app_exit || fail "the program ended with an error after taking over the lock"
[ "$(bytes_of "$DATA_FILE")" = "$(printf '"OneH",2,"",12,1,0,0\r\n' | hex)" ] || fail "after the foreign lock: $(od -c "$DATA_FILE")"
[ -z "$(lock_files)" ] || fail "the taken-over lock stayed: $(lock_files)"

# 9. Only the permissions changed since start-up: saved at once, no question.
printf "$one" >"$DATA_FILE"; chmod 0600 "$DATA_FILE"
start_app
type_text "M"
keys alt+u
chmod 0644 "$DATA_FILE"
keys alt+x
answer_box chmod-exit Return
wait_app_exit || fail "after chmod: no save without a question"
[ "$(bytes_of "$DATA_FILE")" = "$(printf '"OneM",2,"",12,1,0,0\r\n' | hex)" ] || fail "after chmod: $(od -c "$DATA_FILE")"

# 10. The immutable flag taken off while the window is open (root, on a file system with it).
printf "$one" >"$DATA_FILE"
if chattr +i "$DATA_FILE" 2>/dev/null; then
  start_app
  type_text "I"
  keys alt+u
  chattr -i "$DATA_FILE"
  keys alt+x
  answer_box chattr-exit Return
  wait_app_exit || fail "after chattr -i: no save without a question"
  [ "$(bytes_of "$DATA_FILE")" = "$(printf '"OneI",2,"",12,1,0,0\r\n' | hex)" ] || fail "after chattr -i: $(od -c "$DATA_FILE")"
else
  echo "note: not run: chattr -i since start-up (needs root and a file system with the immutable flag)"
fi

# 11. The disk (an ext2 image) unmounted while the window is open: いいえ writes nothing into
# the bare mount point; once the disk is back, 終了 saves onto it without a question.
drive=$(dirname "$DATA_FILE")
rm -f "$DATA_FILE"
if [ "$(id -u)" -eq 0 ] && command -v mkfs.ext2 >/dev/null && truncate -s 2M "$work/disk.img" &&
  mkfs.ext2 -q -F "$work/disk.img" && mount -o loop "$work/disk.img" "$drive" 2>/dev/null; then
  printf "$one" >"$DATA_FILE"
  start_app
  type_text "D"
  keys alt+u
  umount "$drive"
  exit_answering unmounted-no Return
  alive "$app_pid" || fail "the program ended after いいえ with the disk gone"
  [ ! -e "$DATA_FILE" ] || fail "いいえ: a file was written into the bare mount point"
  mount -o loop "$work/disk.img" "$drive"
  keys alt+x
  answer_box remounted-exit Return
  wait_app_exit || { umount "$drive"; fail "the program ended with an error with the disk back"; }
  saved=$(bytes_of "$DATA_FILE")
  umount "$drive"
  [ "$saved" = "$(printf '"OneD",2,"",12,1,0,0\r\n' | hex)" ] || fail "the disk did not get the records: $saved"
  [ ! -e "$DATA_FILE" ] || fail "a file was left in the bare mount point"
else
  echo "note: not run: a disk unmounted while running (needs root, mkfs.ext2 and loop devices)"
fi

# 12. No HOME and a relative XDG_DATA_HOME: a message, an end, and nothing written anywhere.
mkdir -p "$work/cwd"
under_root_before=$(ls -d /.local/share/nadarimu 2>/dev/null || true)
(cd "$work/cwd" && exec env -u HOME XDG_DATA_HOME=reldata "$APP") >"$work/noplace.log" 2>&1 &
app_pid=$!
answer_box no-place Return
poll 20 dead "$app_pid" || fail "the program without a place did not end"
rc=0; wait "$app_pid" || rc=$?; app_pid=
[ "$rc" -ne 0 ] || fail "the program without a place ended as if it had run"
[ -z "$(ls -A "$work/cwd")" ] || fail "the program without a place wrote into the current folder: $(ls -A "$work/cwd")"
[ -n "$under_root_before" ] || [ ! -e /.local/share/nadarimu ] || fail "the program without a place wrote under /"

# 13. A HOME with a folder on the way whose name is no UTF-8 (\xff\xfe\x80dir), the user's
# records in it: the program says so, ends, and writes nothing anywhere.
bad_home="$work/bad"/$'\xff\xfe\x80dir'
mkdir -p "$bad_home/.local/share/nadarimu/A"
printf '"Kept",2,"",12,1,0,0\r\n' >"$bad_home/.local/share/nadarimu/A/カロメス.txt"
tree_before=$(find "$work/bad" -printf '%P %s %T@\n' | sort)
env -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$bad_home" "$APP" >"$work/badhome.log" 2>&1 &
app_pid=$!
answer_box bad-home Return # its words: tst_dataplace
poll 20 dead "$app_pid" || fail "the program with a HOME that is no UTF-8 did not end"
rc=0; wait "$app_pid" || rc=$?; app_pid=
[ "$rc" -ne 0 ] || fail "the program with a HOME that is no UTF-8 ended as if it had run"
[ "$(find "$work/bad" -printf '%P %s %T@\n' | sort)" = "$tree_before" ] || fail "a HOME that is no UTF-8: something was written: $(find "$work/bad")"
echo "other copies, changed file, paste, command line, locks and places: ok"
