#!/usr/bin/env bash
# One case of the real-disk power-cut test, in a mount namespace of its own, where the data
# home and the home are on a small loop image mounted at the fixed path $RD_WORK/disk:
#   case.sh FS PATH end        the whole save; a power cut right after the program ended
#   case.sh FS PATH K          the save killed before its Kth write-type call, a power cut
#   case.sh FS PATH K+restart  the same kill, a start with 終了 and no edit, a power cut
# The power cut is a copy of the image file taken at once: what the loop device wrote,
# not the file system's pages still waiting in memory. The copy is fsck'd, mounted at the
# same path and the real program started on it (crashstates/check.sh); prints one verdict.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${RD_IN_NAMESPACE:-}" ]; then
  export RD_IN_NAMESPACE=1
  exec unshare --mount --propagation private bash "$0" "$@"
fi
FS=$1 SAVE=$2 POINT=$3
: "${RD_WORK:?}" "${APP_BIN:?}" "${SHIM:?}"
PATHNAME="$FS-$SAVE" K=$POINT CRASH_WORK=$RD_WORK
R="$RD_WORK/disk"
out="$RD_WORK/$PATHNAME/$POINT"
rm -rf "$out"; mkdir -p "$out/ctl"

. "$HERE/../xsession.sh"
mounted=
case_cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
  [ -z "$mounted" ] || umount "$R" 2>/dev/null || umount -l "$R" 2>/dev/null || true
  cleanup
}
trap case_cleanup EXIT
# ext4 commits its journal only when asked (fsync) within the run, not every 5 s.
mount_image() { # mount_image IMAGE
  local options=loop
  [ "$FS" = ext2 ] || options=loop,commit=600
  mount -t "$FS" -o "$options" "$1" "$R"
  mounted=1
}
unmount_image() { umount "$R"; mounted=; }

truncate -s 16M "$out/disk.img"
"mkfs.$FS" -q -F "$out/disk.img" >/dev/null
mount_image "$out/disk.img"
export XDG_DATA_HOME="$R/data" HOME="$R/home" XDG_RUNTIME_DIR="$work/run"
unset XDG_STATE_HOME
mkdir -p "$XDG_DATA_HOME/nadarimu/A" "$HOME"
DATA_FILE="$XDG_DATA_HOME/nadarimu/A/カロメス.txt"
OWNER=root BASE_BOXES=0
old_lines() { printf '"Old One",2,"",12,1,0,0\r\n'; }
EDIT=add_record
add_record() { click_on cmdFF; type_text "New Two"; keys_changing_label alt+u; }
first_record() { type_text "New One"; keys_changing_label alt+u; }
case $SAVE in
  create) rm -r "$XDG_DATA_HOME/nadarimu"; EDIT=first_record ;;
  replace) old_lines >"$DATA_FILE" ;;
  inplace) old_lines >"$DATA_FILE"; ln "$DATA_FILE" "$XDG_DATA_HOME/nadarimu/A/別名.txt" ;;
  *) fail "no save path $SAVE" ;;
esac
# What was there before 終了 is on the device.
sync -f "$R"

APP="$work/app"
cat >"$APP" <<SCRIPT
#!/bin/sh
if [ -n "\${WITH_SHIM:-}" ]; then
  export LD_PRELOAD="$SHIM" NADARIMU_FAULT_PATH="$R/" NADARIMU_CRASH_ARM="$out/ctl/armed" NADARIMU_CRASH_LOG="$out/ctl/log" NADARIMU_CRASH_AT="\${CRASH_AT:-}"
fi
exec "$APP_BIN"
SCRIPT
chmod 755 "$APP"
. "$HERE/../crashstates/check.sh"
dismiss_boxes() {
  local box
  while box=$(box_up); do keys Return; wait_until window_gone "$box" || return 1; done
}
# 終了 with every box answered until the program has ended; prints its exit status.
exit_session() {
  keys alt+x
  local end=$((SECONDS + WAIT_SECONDS)) box rc=0
  until app_ended; do
    if box=$(box_up); then keys Return; fi
    [ "$SECONDS" -lt "$end" ] || fail "$PATHNAME $POINT: the program did not end"
    sleep 0.05
  done
  wait "$app_pid" || rc=$?
  app_pid=
  echo "$rc"
}
# A session: started (armed from the start when $1 is "armed"), edited by $EDIT, 終了.
session() {
  [ "$1" != armed ] || touch "$out/ctl/armed"
  WITH_SHIM=1 start_app
  sleep 0.3; dismiss_boxes
  WID=$(program_windows | head -n1)
  [ "$1" = armed ] || { "$EDIT"; touch "$out/ctl/armed"; }
  exit_session
}

kill_at=${POINT%+restart}
case $POINT in
  end)
    # The whole save also gives the old and new bytes and the calls the kills are put at.
    rm -f "$RD_WORK/$PATHNAME/old.none" "$RD_WORK/$PATHNAME/old.bin"
    if [ -e "$DATA_FILE" ]; then cp "$DATA_FILE" "$RD_WORK/$PATHNAME/old.bin"; else touch "$RD_WORK/$PATHNAME/old.none"; fi
    rc=$(CRASH_AT= session edit)
    [ "$rc" = 0 ] || fail "$PATHNAME: the save ended with $rc"
    cp "$DATA_FILE" "$RD_WORK/$PATHNAME/new.bin" || fail "$PATHNAME: the save left no data file"
    cp "$out/ctl/log" "$RD_WORK/$PATHNAME/calls"
    ;;
  *)
    rc=$(CRASH_AT=$kill_at session edit)
    [ "$rc" = 137 ] || fail "$PATHNAME $POINT: the program was not killed (it ended with $rc)"
    if [ "$POINT" != "$kill_at" ]; then
      rc=$(CRASH_AT= session armed)
      [ "$rc" = 0 ] || fail "$PATHNAME $POINT: the start after the kill ended with $rc at 終了"
    fi
    ;;
esac
# The power cut: what reached the device, now.
cp --sparse=always "$out/disk.img" "$out/cut.img"
cp -f "$DATA_FILE" "$out/seen.bin" 2>/dev/null || true
unmount_image

fsck_rc=0
e2fsck -fy "$out/cut.img" >"$out/fsck.log" 2>&1 || fsck_rc=$?
[ "$fsck_rc" -lt 4 ] || { echo "lost: e2fsck could not mend the image ($fsck_rc)"; exit 0; }
mount_image "$out/cut.img"
rm -rf "$XDG_RUNTIME_DIR"; mkdir -m 700 "$XDG_RUNTIME_DIR"
[ "$POINT" != end ] || PROMISE=new
verdict=$(check_state)
fixed=$(grep -c -e 'deleted/unused inode' -e 'Unattached inode' -e 'Connect to /lost+found' "$out/fsck.log" || true)
echo "$verdict$([ "$fixed" -eq 0 ] || echo " (fsck mended $fixed entries)")"
