# The promise, checked on the state under $R by starting the program on it as its user: the
# data file holds the old records or the new ones, whole; or the first start tells, once,
# where a complete copy is, which the file's owner can read. Sourced by session.sh;
# check_state prints "kept", or "lost: why".
# After a save that was told done (PROMISE=new), only the new records will do.
whole() { { [ "${PROMISE:-}" != new ] && cmp -s "$1" "$CRASH_WORK/$PATHNAME/old.bin"; } || cmp -s "$1" "$CRASH_WORK/$PATHNAME/new.bin"; }
# Before a first save there was no file: none, or an empty one (the table a start with no
# file shows, saved at 終了), is the old state.
none_was_old() { [ ! -s "$DATA_FILE" ] && [ -e "$CRASH_WORK/$PATHNAME/old.none" ] && [ "${PROMISE:-}" != new ]; }
readable_by_owner() {
  if [ "$OWNER" = root ]; then [ -r "$1" ]; else setpriv --reuid="$OWNER" --regid=nogroup --clear-groups cat "$1" >/dev/null 2>&1; fi
}
stop_app() { [ -z "$app_pid" ] || { kill -9 "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; app_pid=; }; }

# A message box up over the window: the box, modal, has the focus. (The first window to
# take the focus may be the box, so the window's own id is not known.)
box_up() { [ "$(program_windows | wc -l)" -ge 2 ] && focused_window; }
# Reads every message box that comes up within $1 tenths of a second into $2 (by Ctrl+C,
# which copies a box's text), answering each; stops early at one that names a copy.
# Answers each message box that comes up within $1 tenths of a second, and prints how many
# came; stops at the first one past the BASE_BOXES every start of this path shows.
# (A box's text cannot be read here: Qt copies it with Ctrl+C only on Windows.)
count_boxes() {
  local tenths=$1 box count=0
  while [ "$tenths" -gt 0 ] && [ "$count" -le "$BASE_BOXES" ]; do
    if box=$(box_up); then
      # CRASH_SHOTS: a folder where each box is kept as a screenshot, to see what it said.
      [ -z "${CRASH_SHOTS:-}" ] || import -window root "$CRASH_SHOTS/$PATHNAME-$K-$(date +%s%N).png" 2>/dev/null || true
      keys Return
      wait_until window_gone "$box" || true
      count=$((count + 1))
      continue
    fi
    sleep 0.1
    tenths=$((tenths - 1))
  done
  echo "$count"
}
# The copies a notice can name: the files called （控え） anywhere in the state that are
# complete and that the file's owner can read.
good_copies() {
  local copy
  while IFS= read -r -d '' copy; do
    whole "$copy" && readable_by_owner "$copy" && echo "$copy"
  done < <(find "$R" -type f -name '*控え*' -print0)
}

check_state() {
  local size
  if none_was_old || { [ -f "$DATA_FILE" ] && whole "$DATA_FILE"; }; then
    # Nothing to be told: the program is only seen to start on it and leave the file whole.
    QT_QPA_PLATFORM=offscreen "$APP" >"$work/offscreen.log" 2>&1 &
    app_pid=$!
    sleep 0.5
    kill -0 "$app_pid" 2>/dev/null || { app_pid=; echo "lost: the program did not stay up on a whole file"; return; }
    stop_app
    { none_was_old || whole "$DATA_FILE"; } && echo kept || echo "lost: the start changed the whole data file"
    return
  fi
  size="has $(stat -c %s "$DATA_FILE" 2>/dev/null) bytes" || size="is gone"
  if [ "${PROMISE:-}" = new ]; then
    echo "lost: the save was told done, and after the power cut the data file $size, not the new records"
    return
  fi
  start_app
  local told
  told=$(count_boxes 30)
  stop_app
  if [ "$told" -le "$BASE_BOXES" ]; then
    echo "lost: the data file $size, neither the old records nor the new, and the start told nothing"
    return
  fi
  if [ -z "$(good_copies)" ]; then
    local all
    all=$(find "$R" -type f -name '*控え*' -printf '%P (%s bytes, %u %m) ' | sed 's/ $//')
    echo "lost: told at the start, but no copy is complete and readable by $OWNER: ${all:-there is none}"
    return
  fi
  start_app
  told=$(count_boxes 15)
  stop_app
  # What every start on this very file says (a file cut short or padded with zeros has
  # another shape) is no second telling of the copy: a start on it with no copies kept
  # beside it is the measure.
  local control=$work/control-state expected
  rm -rf "$control"
  mkdir -m 700 "$control"
  [ "$OWNER" = root ] || chown "$OWNER" "$control"
  expected=$(
    export XDG_STATE_HOME=$control
    start_app
    count_boxes 15
    stop_app
  )
  [ "$told" -le "$expected" ] || { echo "lost: told again at the second start"; return; }
  echo kept
}
