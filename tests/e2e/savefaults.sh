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

# The program under a fault: APP is what xsession.sh's start_app runs.
APP="$work/faulty"
printf '#!/bin/sh\nexec env LD_PRELOAD="%s" NADARIMU_FAULT_PATH="%s" NADARIMU_FAULTS="$FAULTS" "%s"\n' \
  "$SHIM" "$drive" "$APP_BIN" >"$APP"
chmod +x "$APP"


session() { # session FAULTS WHAT told|saved WHAT-THE-FAILURE-LEAVES(old|new)
  rm -rf "$drive"; mkdir -p "$drive"; old_bytes >"$DATA_FILE"
  FAULTS=$1 start_app
  click_on cmdFF
  type_text "New Two"
  keys_changing_label alt+u
  if [ "$3" = saved ]; then
    press_exit || fail "$2: the save failed"
    new_bytes | expect_file "$2"
  else
    if press_exit; then fail "$2: reported as saved"; fi
    if [ "$4" = old ]; then old_bytes | expect_file "$2 (after the failure)"; else new_bytes | expect_file "$2 (after the failure)"; fi
    press_exit || fail "$2: the second 終了 failed"
    new_bytes | expect_file "$2 (after the retry)"
  fi
  echo "ok: $2"
}
export FAULTS=

session "write:1:ENOSPC" "disk full at the first write" told old
session "fsync:1:EIO" "I/O error when syncing the file" told old
session "rename:1:EROFS" "write-protected when replacing the file" told old
session "fsyncdir:1:EIO" "I/O error when syncing the folder" told new
session "create:1:EACCES" "the folder takes no new file: written in place" saved
echo "savefaults: ok"
