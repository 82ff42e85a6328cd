#!/usr/bin/env bash
# One session of the crash-state test in a mount namespace of its own, where the state lives
# at the fixed path $CRASH_WORK/root: notes that name paths stay true from run to run.
#   session.sh clean PATH     the whole save; writes the path's call count and new bytes;
#                             each state a power cut after it leaves must hold the new records
#   session.sh kill PATH K    the save killed before its Kth write-type call; each state it
#                             and a power cut there leave, checked: one verdict line each
#   session.sh restart PATH K the same kill, then a start with 終了 and no edit; each state
#                             a power cut after that start leaves, checked
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${CRASH_IN_NAMESPACE:-}" ]; then
  export CRASH_IN_NAMESPACE=1
  exec unshare --mount --propagation private bash "$0" "$@"
fi
MODE=$1 PATHNAME=$2 K=${3:-0}
: "${CRASH_WORK:?}" "${APP_BIN:?}" "${SHIM:?}"
R="$CRASH_WORK/root"
out="$CRASH_WORK/$PATHNAME/$MODE-$K"
rm -rf "$out"; mkdir -p "$out/tree" "$out/ctl"; chmod 777 "$out/ctl"
mount --bind "$out/tree" "$R"

. "$HERE/../xsession.sh"
chmod 755 "$work"
export XDG_DATA_HOME="$R/data" XDG_RUNTIME_DIR="$R/run" HOME="$R/home"
# The state folder is the default one, in the home under the root.
unset XDG_STATE_HOME
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"; chmod 777 "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
DATA_FILE="$R/data/nadarimu/A/カロメス.txt"
GROUPS_OPT=--clear-groups
. "$HERE/paths.sh"
"setup_$PATHNAME"
replay() { python3 "$HERE/replay.py" "$@"; }

# The program as RUN_AS; with the shim (WITH_SHIM set), dying at call CRASH_AT.
as_user=
[ "$RUN_AS" = root ] || as_user="setpriv --reuid=$RUN_AS --regid=nogroup $GROUPS_OPT"
APP="$work/app"
cat >"$APP" <<SCRIPT
#!/bin/sh
if [ -n "\${WITH_SHIM:-}" ]; then
  export LD_PRELOAD="$SHIM" NADARIMU_FAULT_PATH="$R/" NADARIMU_CRASH_ARM="$out/ctl/armed" NADARIMU_CRASH_LOG="$out/ctl/log" NADARIMU_CRASH_AT="\$CRASH_AT"
fi
exec $as_user "$APP_BIN"
SCRIPT
chmod 755 "$APP"
. "$HERE/check.sh"
dismiss_boxes() { # presses Return in each message box now up
  local box
  while box=$(box_up); do keys Return; wait_until window_gone "$box" || return 1; done
}

# The save: the boxes at start-up dismissed, one record added, the tree taken, 終了, and
# every box answered until the program has ended.
save_session() {
  WITH_SHIM=1 start_app
  sleep 0.3; dismiss_boxes
  WID=$(program_windows | head -n1)
  "$EDIT"
  replay snapshot "$R" "$out/before.json"
  touch "$out/ctl/armed"
  exit_session
}
# 終了, every box answered until the program has ended; prints its exit status.
exit_session() {
  keys alt+x
  local end=$((SECONDS + WAIT_SECONDS)) box
  until app_ended; do
    if box=$(box_up); then keys Return; fi
    [ "$SECONDS" -lt "$end" ] || fail "$PATHNAME: the save did not end"
    sleep 0.05
  done
  local rc=0
  wait "$app_pid" || rc=$?
  app_pid=
  echo "$rc"
}

# The states that the log $1 on the tree taken before 終了 leaves, each checked: the first
# is the tree as it is now, which the replay must give, else the log misses a call. $2 is
# the kill point as the verdicts name it.
check_states() {
  local log=$1 point=$2 now replayed sig reason verdict
  replay snapshot "$R" "$out/now.json"
  replay states "$out/before.json" "$log" "$R/run" "$out/states" >"$out/states.txt"
  now=$(replay signature "$out/now.json")
  replayed=$(head -n1 "$out/states.txt" | cut -d' ' -f1)
  [ "$now" = "$replayed" ] || fail "$PATHNAME: $point: the replay of the log is not the tree the program left, so the log misses a call"
  while read -r sig reason; do
    if [ "$sig" != "$now" ]; then replay materialize "$out/states/$sig.json" "$R"; fi
    verdict=$(check_state)
    printf '%s\t%s\t%s\t%s\n' "$PATHNAME" "$point" "$verdict" "$reason"
  done <"$out/states.txt" >"$out/verdicts"
}

if [ "$MODE" = clean ]; then
  rm -f "$CRASH_WORK/$PATHNAME/old.none"
  if [ -e "$DATA_FILE" ]; then cp "$DATA_FILE" "$CRASH_WORK/$PATHNAME/old.bin"; else touch "$CRASH_WORK/$PATHNAME/old.none"; fi
  rc=$(CRASH_AT= save_session)
  [ "$rc" = 0 ] || fail "$PATHNAME: the clean save ended with $rc"
  [ -e "$DATA_FILE" ] || fail "$PATHNAME: the clean save left no data file"
  cmp -s "$DATA_FILE" "$CRASH_WORK/$PATHNAME/old.bin" && fail "$PATHNAME: the clean save changed nothing"
  cp "$DATA_FILE" "$CRASH_WORK/$PATHNAME/new.bin"
  wc -l <"$out/ctl/log" >"$CRASH_WORK/$PATHNAME/calls"
  # The save was told done: a power cut after it must leave the new records.
  PROMISE=new check_states "$out/ctl/log" done
  exit 0
fi

rc=$(CRASH_AT=$K save_session)
[ "$rc" = 137 ] || fail "$PATHNAME: call $K: the program was not killed (it ended with $rc)"
[ "$(wc -l <"$out/ctl/log" 2>/dev/null || echo 0)" -eq $((K - 1)) ] || fail "$PATHNAME: call $K: the log holds $(wc -l <"$out/ctl/log") calls"
touch "$out/ctl/log"
if [ "$MODE" = kill ]; then
  check_states "$out/ctl/log" "$K"
  exit 0
fi

# The restart: the program started on what the kill left, as its user, every call logged
# from its start on (the arm file is there), its boxes answered, then 終了 with no edit.
# The power cut comes after it: the states are those of both runs' calls.
restart_session() {
  WITH_SHIM=1 start_app
  sleep 0.3; dismiss_boxes
  WID=$(program_windows | head -n1)
  exit_session
}
mv "$out/ctl/log" "$out/ctl/killed-log"
rc=$(CRASH_AT= restart_session)
[ "$rc" = 0 ] || fail "$PATHNAME: call $K: the start after the kill ended with $rc at 終了"
touch "$out/ctl/log"
cat "$out/ctl/killed-log" "$out/ctl/log" >"$out/ctl/both-log"
check_states "$out/ctl/both-log" "$K+restart"
