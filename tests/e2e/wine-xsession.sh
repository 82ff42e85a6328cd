# Shared by the Wine sessions, sourced after xsession.sh: the program's windows under Wine
# on a bare X server, found, focused and answered. start_app runs $APP.

# Without a window manager, Wine gives no window the X focus, and a message box does not take
# it: the script focuses each window before its keys, as a click would.
other_window() { { program_windows || true; } | grep -vxF -e "${1:-none}" | head -n 1; }
start_app() {
  local before
  before=$(program_windows | head -n 1 || true)
  "$APP" >"$work/app.log" 2>&1 &
  app_pid=$!
  WID=
  local end=$((SECONDS + WAIT_SECONDS))
  until WID=$(other_window "$before") && [ -n "$WID" ]; do
    app_running || fail "the program ended before its window appeared"
    [ "$SECONDS" -lt "$end" ] || fail "no window titled $APP_TITLE appeared"
    sleep 0.1
  done
  xdotool windowfocus --sync "$WID" || fail "the window $WID took no focus"
}
focused_message_box() { local id; id=$(other_window "${WID:-}") && [ -n "$id" ] && echo "$id"; }
wait_message_box() {
  local id
  id=$(wait_until focused_message_box) || return 1
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  echo "$id"
}
dismiss_message_box() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  keys Return
  wait_until window_gone "$1" || fail "the message box stayed after Return"
  if app_running && window_gone "$1"; then xdotool windowfocus "$WID" 2>/dev/null || true; fi
}
press_exit() {
  keys alt+x
  local box
  box=$(wait_message_box) || fail "no notice at exit"
  dismiss_message_box "$box"
  wait_until saved_or_told || fail "neither saved nor told"
  if app_ended; then wait "$app_pid" || true; app_pid=; return 0; fi
  box=$(wait_message_box)
  import -window root "$work/failure.png" 2>/dev/null || true
  dismiss_message_box "$box"
  return 1
}
# xdotool cannot type Japanese into Wine: the text is pasted.
paste_text() { printf '%s' "$1" | xclip -selection clipboard -i; keys ctrl+v; }
