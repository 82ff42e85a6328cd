#!/usr/bin/env bash
# Failing disks against the real program under X. For each fault: nothing is lost, the user
# is told (a second message box after the exit notice), and once the fault is mended,
# pressing 終了 again saves every record. Needs root for mounting and ptrace (strace) for the
# killed save; says so and skips otherwise.
set -euo pipefail
APP=${1:?usage: faults.sh path/to/nadarimu}
. "$(dirname "$0")/xsession.sh"

if [ "$(id -u)" -ne 0 ]; then echo "SKIPPED: the fault tests mount file systems and must run as root"; exit 77; fi
probe="$work/probe"; mkdir -p "$probe"
if ! mount -t tmpfs -o size=64k tmpfs "$probe" 2>"$work/mount.err"; then
  echo "SKIPPED: mounting is not allowed here: $(cat "$work/mount.err")"; exit 77
fi
umount "$probe"
# Without ptrace the other faults still run; the test then ends as skipped, with the reason.
ptrace_refused=
if ! strace -f -qq -o /dev/null true 2>"$work/strace.err"; then
  ptrace_refused="strace cannot trace here: $(head -n1 "$work/strace.err")"
fi

drive="$XDG_DATA_HOME/nadarimu/A"
mounted=()
cleanup_mounts() { for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done; cleanup; }
trap cleanup_mounts EXIT

old_bytes() { printf '"Old One",2,"",12,1,0,0\r\n"Old Two",3,"x",0,0,1,1\r\n'; }
new_bytes() { printf '"Third",2,"",12,1,0,0\r\n"Fourth",2,"",12,1,0,0\r\n'; }
expect_file() { # expect_file WHAT  (reads the expected bytes from stdin)
  local want; want=$(hex)
  [ "$(bytes_of "$DATA_FILE")" = "$want" ] || fail "$1: the data file is not as expected"
}

fresh_drive() { # fresh_drive [tmpfs options]: an empty drive A:, mounted when options are given
  for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
  mounted=()
  rm -rf "$XDG_DATA_HOME/nadarimu"
  mkdir -p "$drive"
  if [ $# -gt 0 ]; then mount -t tmpfs -o "$1" tmpfs "$drive"; mounted+=("$drive"); fi
}

# Registers one new record named $1: forward to the new record, type, Alt+U.
register_new() { click_on cmdFF; type_text "$1"; keys_changing_label alt+u; }


# Starts on the old file, registers two more records, and expects the first exit to fail.
session_that_fails() { # session_that_fails WHAT
  start_app
  click_on cmdFF   # record 2
  register_new "Third"
  register_new "Fourth"
  if press_exit; then fail "$1: the save was reported as done"; fi
  old_bytes | expect_file "$1 (after the failure)"
}
saved_everything() { # saved_everything WHAT
  press_exit || fail "$1: the retry failed"
  { old_bytes; new_bytes; } | expect_file "$1 (after the retry)"
  echo "ok: $1"
}

# 1. A write-protected disk, then made writable.
fresh_drive size=64k
old_bytes >"$DATA_FILE"
mount -o remount,ro "$drive"
session_that_fails "write-protected disk"
mount -o remount,rw "$drive"
saved_everything "write-protected disk"

# 2. A full disk: the old file stays whole and no half-written file is left; then room is made.
fresh_drive size=16k
old_bytes >"$DATA_FILE"
dd if=/dev/zero of="$drive/filler" bs=1k count=64 2>/dev/null || true
session_that_fails "full disk"
leftovers=$(ls "$drive" | grep -v -e '^filler$' -e '^カロメス.txt$' || true)
[ -z "$leftovers" ] || fail "full disk: left behind: $leftovers"
rm "$drive/filler"
saved_everything "full disk"

# 3. No drive folder yet: it is made at exit.
fresh_drive
rm -rf "$XDG_DATA_HOME/nadarimu"
start_app
type_text "First"
keys_changing_label alt+u
press_exit || fail "no drive folder: the save failed"
printf '"First",2,"",12,1,0,0\r\n' | expect_file "no drive folder"
echo "ok: no drive folder yet"

# 4. A directory in the data file's place.
fresh_drive
mkdir "$DATA_FILE"
start_app_with_notice # the folder is told at start-up, before any record is typed
dismiss_message_box "$NOTICE_BOX"
wait_until window_focused "$WID" || xdotool windowfocus --sync "$WID"
type_text "First"
keys_changing_label alt+u
if press_exit; then fail "directory in the way: reported as saved"; fi
[ -d "$DATA_FILE" ] || fail "directory in the way: the directory was touched"
rmdir "$DATA_FILE"
press_exit || fail "directory in the way: the retry failed"
printf '"First",2,"",12,1,0,0\r\n' | expect_file "directory in the way"
echo "ok: directory in the data file's place"

# 5. A data file the user may not read: told, and the file is left as it was.
fresh_drive
old_bytes >"$DATA_FILE"
chmod 600 "$DATA_FILE"
chmod 755 "$work" "$XDG_DATA_HOME" "$XDG_DATA_HOME/nadarimu" "$drive"
cp "$APP" "$work/nadarimu-copy" && chmod 755 "$work/nadarimu-copy"
# A runtime folder of its own: without one Qt falls back to /tmp/runtime-nobody, which every
# test running as nobody at the same time would share; its state folder (the lock) there too.
install -d -m 700 -o nobody -g nogroup "$work/nobody-run"
mtime=$(stat -c %Y.%s "$DATA_FILE")
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME="$work" XDG_RUNTIME_DIR="$work/nobody-run" XDG_STATE_HOME="$work/nobody-run" "$work/nadarimu-copy" >"$work/nobody.log" 2>&1 &
app_pid=$!
box=$(wait_message_box) || fail "unreadable file: nobody was told"
import -window root "$work/unreadable.png" 2>/dev/null || true
dismiss_message_box "$box"
rc=0; wait_app_exit || rc=$?
[ "$rc" -ne 0 ] || fail "unreadable file: the program went on as if all was well"
[ -z "$(program_windows)" ] || fail "unreadable file: a window is still open"
[ "$(stat -c %Y.%s "$DATA_FILE")" = "$mtime" ] || fail "unreadable file: the file was touched"
old_bytes | expect_file "unreadable file"
echo "ok: a data file the user may not read"

# The save keeps what the user did not touch. Each starts on the old file, registers two
# records and presses 終了 once, which must save.
session_that_saves() { # session_that_saves WHAT
  start_app
  click_on cmdFF
  register_new "Third"
  register_new "Fourth"
  saved_everything "$1"
}
# What the user sees of the file besides its bytes: links, owner, mode, ACL, attributes.
props() { stat -c '%h %U:%G %a' "$1"; getfacl -n --omit-header "$1"; getfattr --absolute-names -d -m - "$1" | tail -n +2; }
inode() { stat -c %i "$1"; }

# 7. An ACL and a user attribute: kept, and the group bits stay the ACL's mask.
fresh_drive
old_bytes >"$DATA_FILE"
chmod 0640 "$DATA_FILE"
setfacl -m u:nobody:rw "$DATA_FILE"
setfattr -n user.note -v 'aus Bonn' "$DATA_FILE"
before=$(props "$DATA_FILE")
session_that_saves "ACL and attribute"
[ "$(props "$DATA_FILE")" = "$before" ] ||
  fail "ACL and attribute: were $before, are now $(props "$DATA_FILE")"
echo "ok: the ACL and the user attribute are kept"

# 8. A data file with a second name: both names stay one file with the new records.
fresh_drive
old_bytes >"$DATA_FILE"
ln "$DATA_FILE" "$XDG_DATA_HOME/nadarimu/別名.txt"
before=$(props "$DATA_FILE"; inode "$DATA_FILE")
session_that_saves "hard link"
[ "$(props "$DATA_FILE"; inode "$DATA_FILE")" = "$before" ] || fail "hard link: was $before, is now $(props "$DATA_FILE")"
cmp -s "$DATA_FILE" "$XDG_DATA_HOME/nadarimu/別名.txt" || fail "hard link: the other name holds other bytes"
[ -z "$(ls -A "$XDG_DATA_HOME/nadarimu" | grep -vx -e A -e 別名.txt)" ] || fail "hard link: the whole copy was left: $(ls "$XDG_DATA_HOME/nadarimu")"
echo "ok: a hard-linked data file stays one file"

# 9. A shared folder with the sticky bit, the file root:users 0664, the program run by
#    nobody as a member of users: the rename over root's file is refused, the file is
#    written in place and stays root's.
fresh_drive
chmod 1777 "$drive"
old_bytes >"$DATA_FILE"
chown root:users "$DATA_FILE"
chmod 0664 "$DATA_FILE"
chown nobody "$XDG_DATA_HOME/nadarimu" # the user's own folder above drive A
install -d -m 700 -o nobody -g nogroup "$work/member-run" "$work/member-state"
before=$(props "$DATA_FILE"; inode "$DATA_FILE")
real_app=$APP
APP="$work/as-member"
printf '#!/bin/sh
exec setpriv --reuid=nobody --regid=nogroup --groups=users env HOME="%s" XDG_RUNTIME_DIR="%s" XDG_STATE_HOME="%s" "%s"
' \
  "$work" "$work/member-run" "$work/member-state" "$work/nadarimu-copy" >"$APP"
chmod +x "$APP"
session_that_saves "sticky shared folder"
APP=$real_app
[ "$(props "$DATA_FILE"; inode "$DATA_FILE")" = "$before" ] || fail "sticky shared folder: was $before, is now $(props "$DATA_FILE")"
[ "$(ls -A "$drive")" = "カロメス.txt" ] || fail "sticky shared folder: left in the folder: $(ls -A "$drive")"
echo "ok: a sticky shared folder saves, and the file stays root:users 0664"

# 9b. The same, with the folder above drive A root's as well, as a shared drive is set up:
#     the whole copy goes to the member's own state folder all the same.
fresh_drive
chmod 1777 "$drive"
old_bytes >"$DATA_FILE"
chown root:users "$DATA_FILE"
chmod 0664 "$DATA_FILE"
chmod 0755 "$XDG_DATA_HOME/nadarimu"
before=$(props "$DATA_FILE"; inode "$DATA_FILE")
APP="$work/as-member"
session_that_saves "sticky shared folder under root's folder"
APP=$real_app
[ "$(props "$DATA_FILE"; inode "$DATA_FILE")" = "$before" ] || fail "sticky folder under root's: was $before, is now $(props "$DATA_FILE")"
[ "$(ls -A "$XDG_DATA_HOME/nadarimu")" = "A" ] || fail "sticky folder under root's: left above A: $(ls -A "$XDG_DATA_HOME/nadarimu")"
[ -z "$(ls -A "$work/member-state/nadarimu" | grep 控え)" ] || fail "sticky folder under root's: the whole copy stayed: $(ls -A "$work/member-state/nadarimu")"
echo "ok: a sticky shared folder under a folder of root's saves too"

# 6. Killed in the middle of saving, just before the new file takes the old one's place:
#    the old file is still whole. Saving again then gives the whole new file.
if [ -n "$ptrace_refused" ]; then echo "SKIPPED: the killed save: $ptrace_refused"; exit 77; fi
fresh_drive
old_bytes >"$DATA_FILE"
real_app=$APP
APP="$work/kill-at-rename"
printf '#!/bin/sh\nexec strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 -e inject=rename,renameat,renameat2:signal=SIGKILL "%s"\n' "$real_app" >"$APP"
chmod +x "$APP"
start_app
click_on cmdFF
register_new "Third"
register_new "Fourth"
keys alt+x
box=$(wait_message_box) || fail "killed save: no notice"
dismiss_message_box "$box"
wait_app_exit || true
old_bytes | expect_file "killed before the rename"
left=$(ls "$drive" | grep -vx 'カロメス.txt' || true)
[ -n "$left" ] || fail "killed save: no temporary file was left, so the clean-up below tests nothing"
echo "ok: killed while saving leaves the old file (and $left beside it)"
[ "$(wc -l <<<"$left")" -eq 1 ] || fail "killed save: more than one file was left: $left"
# The user's own copies, whose names look as random as the leftover's: all stay.
copies="カロメス.txt.MyCopy カロメス.txt.BackUp カロメス.txt.oldBAK カロメス.txt.bakJan カロメス.txt.qXbTfR カロメス.txt.backup"
for c in $copies; do old_bytes >"$drive/$c"; done
listing() { tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' '; }
APP=$real_app
start_app
click_on cmdFF
register_new "Third"
register_new "Fourth"
saved_everything "saving again after the kill"
[ "$(ls "$drive" | listing)" = "$(listing <<<"カロメス.txt $copies")" ] ||
  fail "after the next save: the folder holds $(ls "$drive" | tr '\n' ' ')instead of カロメス.txt $copies (the killed save's temporary file is still there, or a copy went)"
for c in $copies; do old_bytes | { DATA_FILE="$drive/$c"; expect_file "the user's copy $c"; }; done
echo "ok: the next save removed what the killed one left, and none of the user's copies"

# 6b. Killed at its first write over a hard-linked file in place: the file is not emptied,
#     its whole copy is already on the disk in the state folder, and the next start tells the
#     user (a message box before the window) where it is, once.
fresh_drive
old_bytes >"$DATA_FILE"
ln -f "$DATA_FILE" "$XDG_DATA_HOME/nadarimu/別名.txt"
APP="$work/kill-in-place"
printf '#!/bin/sh\nexec strace -f -qq -o /dev/null -P "%s" -e trace=write -e inject=write:signal=SIGKILL "%s"\n' "$DATA_FILE" "$real_app" >"$APP"
chmod +x "$APP"
start_app
click_on cmdFF
register_new "Third"
register_new "Fourth"
keys alt+x
box=$(wait_message_box) || fail "killed in-place save: no notice"
dismiss_message_box "$box"
wait_app_exit || true
copy=$(ls "$XDG_STATE_HOME"/nadarimu/カロメス（控え）-*.txt 2>/dev/null | head -n1)
[ -n "$copy" ] || fail "killed in-place save: no whole copy in $XDG_STATE_HOME/nadarimu: $(ls -A "$XDG_STATE_HOME/nadarimu" 2>&1)"
{ old_bytes; new_bytes; } | { DATA_FILE=$copy; expect_file "the whole copy of the killed in-place save"; }
old_bytes | expect_file "killed at the first write in place (the file must not be emptied)"
APP=$real_app
told_at_start() { # told_at_start: 0 when a message box came up over the new window
  start_app
  wait_until -t 5 eval '[ "$(program_windows | wc -l)" -gt 1 ]' || { keys alt+x; box=$(wait_message_box) && dismiss_message_box "$box"; wait_app_exit || true; return 1; }
  keys Return
  wait_until eval '[ "$(program_windows | wc -l)" -eq 1 ]' || fail "the start-up notice stayed"
  WID=$(program_windows)
  return 0
}
told_at_start || fail "killed in-place save: nothing was told at the next start"
copy=$(ls "$XDG_STATE_HOME"/nadarimu/カロメス（控え\ *）.txt 2>/dev/null | head -n1)
[ -n "$copy" ] || fail "killed in-place save: the copy told of is gone: $(ls -A "$XDG_STATE_HOME/nadarimu")"
cp "$copy" "$work/copy-told"
keys alt+x; box=$(wait_message_box) && dismiss_message_box "$box"; wait_app_exit || true
if told_at_start; then fail "killed in-place save: told again at the start after"; fi
cmp -s "$copy" "$work/copy-told" || fail "killed in-place save: the whole copy changed"
rm -f "$copy" "$XDG_DATA_HOME/nadarimu/別名.txt"
echo "ok: a save killed while it wrote in place is told at the next start, once"
echo "faults: ok"
