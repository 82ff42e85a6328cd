#!/usr/bin/env bash
# The real program's save with one system call failing (through the preloaded fault library):
# the user is told, the file is the old one or the new one, whole, and the next 終了 saves.
# No root needed. Usage: savefaults.sh path/to/nadarimu path/to/libnadarimu_faultshim.so
set -euo pipefail
APP_BIN=${1:?usage: savefaults.sh nadarimu faultshim.so}
SHIM=${2:?usage: savefaults.sh nadarimu faultshim.so}
. "$(dirname "$0")/xsession.sh"

drive="$XDG_DATA_HOME/nadarimu/A"
old_bytes() { printf '"Old One",2,"",12,1,0,0\r\n'; }
new_bytes() { old_bytes; printf '"New Two",2,"",12,1,0,0\r\n'; }
expect_file() { # expect_file WHAT (the expected bytes on stdin)
  [ "$(hex)" = "$(bytes_of "$DATA_FILE")" ] ||
    fail "$1: the data file is not as expected"
  [ "$(ls -A "$drive")" = "カロメス.txt" ] || fail "$1: left beside the file: $(ls -A "$drive")"
}

# The program under a fault: APP is what xsession.sh's start_app runs. The shim appends each
# fault that fires to the report.
APP="$work/faulty"
report="$work/fired"
printf '#!/bin/sh\nexec env LD_PRELOAD="%s" NADARIMU_FAULT_PATH="%s" NADARIMU_FAULTS="$FAULTS" NADARIMU_FAULT_REPORT="%s" "%s"\n' \
  "$SHIM" "$drive" "$report" "$APP_BIN" >"$APP"
chmod +x "$APP"

# A session whose fault never fired has shown nothing.
expect_fired() { # expect_fired FAULTS WHAT
  local item
  for item in ${1//,/ }; do
    grep -qxF "$item" "$report" 2>/dev/null || fail "$2: the fault $item never fired"
  done
}


session() { # session FAULTS WHAT told|saved WHAT-THE-FAILURE-LEAVES(old|new)
  rm -rf "$drive" "$report"; mkdir -p "$drive"; old_bytes >"$DATA_FILE"
  [ -z "$old_group" ] || chgrp "$old_group" "$DATA_FILE"
  FAULTS=$1 start_app
  click_on cmdFF
  type_text "New Two"
  keys_changing_label alt+u
  if [ "$3" = saved ]; then
    press_exit || fail "$2: the save failed"
    expect_fired "$1" "$2"
    new_bytes | expect_file "$2"
  else
    if press_exit; then fail "$2: reported as saved"; fi
    expect_fired "$1" "$2"
    if [ "$4" = old ]; then old_bytes | expect_file "$2 (after the failure)"; else new_bytes | expect_file "$2 (after the failure)"; fi
    press_exit || fail "$2: the second 終了 failed"
    new_bytes | expect_file "$2 (after the retry)"
  fi
  echo "ok: $2"
}
export FAULTS=
old_group=

session "write:1:ENOSPC" "disk full at the first write" told old
session "fsync:1:EIO" "I/O error when syncing the file" told old
session "rename:1:EROFS" "write-protected when replacing the file" told old
session "fsyncdir:1:EIO" "I/O error when syncing the folder" told new
session "create:1:EACCES" "the folder takes no new file: written in place" saved
# An old file of another group, which the save gives its group to the new one: only root
# may make such a file here.
if [ "$(id -u)" -eq 0 ]; then
  old_group=8
  session "fchown:1:EPERM" "the group may not be given: saved all the same" saved
  session "fchown:1:EIO" "I/O error when giving the group" told old
  old_group=
else
  echo "not root: no session with an old file of another group"
fi
echo "savefaults: ok"
