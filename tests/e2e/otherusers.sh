#!/usr/bin/env bash
# The save against another local user: the data folder is shared with a group (2775, not
# sticky), and a member of it puts a link to the user's own ~/secret.txt (0600, in a 0700
# home) or a file of its own in the data file's place, before 終了 or raced just after the
# check 終了 makes (the preloaded shim pauses the user's program there). The save never writes
# through the link, the question says what is there now, and the user's own link, there at
# start-up, still takes the save where it points. Two real users: the user (nobody) and the
# other (daemon), both members of users, by setpriv.
# Usage: otherusers.sh path/to/nadarimu_session_save path/to/libnadarimu_faultshim.so
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: otherusers.sh session-save faultshim.so" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then echo "SKIPPED: two users need root (setpriv)"; exit 77; fi
command -v setpriv >/dev/null || { echo "SKIPPED: no setpriv"; exit 77; }
USER_ID=$(id -u nobody) OTHER_ID=$(id -u daemon) GROUP_ID=$(getent group users | cut -d: -f3)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
install -m 755 "$1" "$work/session-save"
install -m 755 "$2" "$work/faultshim.so"
ctl="$work/ctl" # where the sessions and the test signal each other
mkdir -m 777 "$ctl"
failed=0 case_failed=0
fail() { echo "FAIL: $*"; failed=1 case_failed=1; }
# The end of a case: ok, or not.
done_case() { [ "$case_failed" -eq 1 ] || echo "ok: $case"; case_failed=0; }
as_user() { setpriv --reuid="$USER_ID" --regid=nogroup --groups="$GROUP_ID" "$@"; }
as_other() { setpriv --reuid="$OTHER_ID" --regid=daemon --groups="$GROUP_ID" "$@"; }
one=$(printf '"OneA",2,"",12,1,0,0\r\n')

# A fresh place: the user's home with its secret, and the shared data folder with one record.
setup() {
  rm -rf "$work/home" "$work/shared"
  mkdir -p "$work/home/state" "$work/home/cards" "$work/shared/nadarimu/A"
  printf 'SECRET\n' >"$work/home/secret.txt"
  chmod 600 "$work/home/secret.txt"
  chown -R "$USER_ID:$USER_ID" "$work/home" "$work/shared/nadarimu"
  chmod 700 "$work/home" "$work/home/state"
  chgrp "$GROUP_ID" "$work/shared/nadarimu/A"
  chmod 2775 "$work/shared/nadarimu/A"
  DATA="$work/shared/nadarimu/A/カロメス.txt"
  printf '%s' "$one" >"$DATA"
  chown "$USER_ID:$GROUP_ID" "$DATA"
  chmod 664 "$DATA"
  rm -f "$ctl"/* "$work/out"
}

# The user's session in the background, with the shim; FAULTS, when set, for the save only.
start() {
  (cd "$work" && as_user env -i HOME="$work/home" XDG_DATA_HOME="$work/shared" XDG_STATE_HOME="$work/home/state" \
    LD_PRELOAD="$work/faultshim.so" NADARIMU_FAULT_PATH="$DATA" NADARIMU_PAUSE_FILE="$ctl/gate" \
    "$work/session-save" "$ctl/go" "$1" ${2:+"$2"} >"$work/out" 2>&1) &
  session=$!
  for _ in $(seq 300); do [ -e "$ctl/go.ready" ] && return 0; sleep 0.1; done
  fail "$case: the session did not open: $(cat "$work/out")"
}
go() { touch "$ctl/go"; }
finish() { wait "$session" || fail "$case: the session ended with an error: $(cat "$work/out")"; }
said() { grep -q -- "$1" "$work/out" || fail "$case: not said: $1 (said: $(cat "$work/out"))"; }
secret_kept() { [ "$(cat "$work/home/secret.txt")" = SECRET ] || fail "$case: ~/secret.txt was written: $(od -c "$work/home/secret.txt" | head -3)"; }
swap_to_link() { as_other ln -sfn "$work/home/secret.txt" "$DATA"; }
swap_to_file() { as_other sh -c 'printf "%s" "$1" >"$2.new" && mv -f "$2.new" "$2"' sh "$(printf '"Other",1,"",1,1,0,0\r\n')" "$DATA"; }
# Pauses the save just after the check's read of the file, and acts there.
raced() {
  for _ in $(seq 300); do [ -e "$ctl/gate.paused" ] && break; sleep 0.1; done
  [ -e "$ctl/gate.paused" ] || fail "$case: the save never reached the pause"
  "$@"
  rm -f "$ctl/gate"
}

case="a link put in place before 終了, いいえ"
setup; start no; swap_to_link; go; finish
said "起動したときにはなかったリンク"; said "$work/home/secret.txt"; said declined; secret_kept
[ -L "$DATA" ] || fail "$case: the link is gone, though the user said いいえ"
done_case

case="a link put in place before 終了, はい"
setup; start yes; swap_to_link; go; finish
said "起動したときにはなかったリンク"; said saved; secret_kept
[ -f "$DATA" ] && [ ! -L "$DATA" ] || fail "$case: the data file's place is not a plain file"
grep -q "新しい人" <(iconv -f CP932 -t UTF-8 "$DATA") || fail "$case: the data file lacks the new record"
done_case

case="a link put in place just after the check, いいえ"
setup; touch "$ctl/gate"; start no "open:1:PAUSE"; go; raced swap_to_link; finish
said "起動したときにはなかったリンク"; said declined; secret_kept
done_case

case="another file put in place just after the check, いいえ"
setup; touch "$ctl/gate"; start no "open:1:PAUSE"; go; raced swap_to_file; finish
said "別のファイルに置き換えられています"; said declined; secret_kept
[ "$(head -c 7 "$DATA")" = '"Other"' ] || fail "$case: the other user's file was written: $(od -c "$DATA" | head -2)"
done_case

case="the user's own link, there at start-up, is followed"
setup
printf '%s' "$one" >"$work/home/cards/real.txt"
chown "$USER_ID:$USER_ID" "$work/home/cards/real.txt"
chmod 755 "$work/home"
rm "$DATA"; as_user ln -s "$work/home/cards/real.txt" "$DATA"
start no; go; finish
said saved; [ -L "$DATA" ] || fail "$case: the user's link was replaced"
grep -q "新しい人" <(iconv -f CP932 -t UTF-8 "$work/home/cards/real.txt") || fail "$case: the file the link points to lacks the new record"
grep -q asked "$work/out" && fail "$case: a question was asked"
done_case

[ "$failed" -eq 0 ] || exit 1
echo "otherusers: ok"
