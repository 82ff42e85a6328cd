#!/usr/bin/env bash
# The Windows program under Wine, run from a copy of its folder with nothing else on the path,
# in a Japanese locale with drive A: on a scratch folder, driven by real keys under Xvfb:
#  - the .exe is a window program with its icon and version information;
#  - Japanese names (pasted: xdotool cannot type them into Wine) are saved as CP932 with CR LF,
#    and a file read at start-up is written back byte for byte with a record added;
#  - a second copy is refused and touches nothing; a killed copy does not stop the next start;
#  - a hidden data file, a folder in its place and no drive A: are told at start-up; a hidden file
#    loses nothing, also once its attribute is taken off while the program runs; a file made
#    read-only and a write-protected disk are told with their own advice; without drive A: the
#    records stay in the window; the program ends promptly after the exit notice.
# Usage: wine-session.sh FOLDER (the laid-out folder of make windows)
set -euo pipefail
FOLDER=${1:?usage: wine-session.sh path/to/nadarimu-windows-folder}
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh

for tool in wine xclip xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/install-deps.sh test)"; exit 77; }
done
[ -f "$FOLDER/nadarimu.exe" ] || { echo "FAIL: no $FOLDER/nadarimu.exe (make windows lays it out)" >&2; exit 1; }

. "$here/xsession.sh"
. "$here/wine-xsession.sh"
# A Wine program may outlive a kill; its prefix's server ends them all before the X server goes.
trap 'WINEPREFIX="$work/prefix/wine" wineserver -k 2>/dev/null; cleanup' EXIT
APP=$work/start-program # written below, once the scratch folders are known
drive_a=$work/drive-a
DATA_FILE=$drive_a/カロメス.txt
# The folder as a user unpacks it, away from the build tree; Windows' own folders are the path.
cp -r "$FOLDER" "$work/program"
mkdir -p "$drive_a"
export NADARIMU_DRIVE_A=$drive_a # for every Wine program here; "none" takes drive A: away
cat >"$APP" <<EOF
#!/usr/bin/env bash
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
export NADARIMU_DRIVE_A=\${NADARIMU_DRIVE_A:-$drive_a}
exec bash "$wine_run" "$work/prefix" "$work/program/nadarimu.exe"
EOF
chmod +x "$APP"
skipped=() # cases this machine cannot run, said at the end

# A message box's text: it hands it to the clipboard on Ctrl+C.
box_text() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  printf '' | xclip -selection clipboard -i
  keys ctrl+c
  clipboard_filled() { [ -n "$(xclip -selection clipboard -o 2>/dev/null)" ]; }
  wait_until -t 10 clipboard_filled || fail "the message box $1 gave no text on Ctrl+C"
  xclip -selection clipboard -o
}
# The program where it tells of something as soon as its window shows: sets WID, and NOTICE to
# the text of the box over the window (Wine marks a box as transient for its window), which is
# then dismissed.
transient() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id'; }
notice_box() { local id; for id in $(program_windows); do transient "$id" && { echo "$id"; return 0; }; done; return 1; }
start_app_with_notice() {
  "$APP" >"$work/app.log" 2>&1 &
  app_pid=$!
  local box
  box=$(wait_until notice_box) || fail "the program showed no notice over its window at start-up"
  WID=$(program_windows | grep -vx "$box" | head -n 1)
  [ -n "$WID" ] || fail "the notice at start-up came without the window"
  NOTICE=$(box_text "$box")
  dismiss_message_box "$box"
}
attrib() { bash "$wine_run" "$work/prefix" attrib "$@" >/dev/null 2>&1; }
expect_text() { # expect_text WHAT TEXT PATTERN...: every pattern is in the text
  local what=$1 text=$2 pattern
  shift 2
  for pattern in "$@"; do grep -qF -- "$pattern" <<<"$text" || fail "$what: no 「$pattern」 in: $text"; done
}

# The Wine prefix is made once, before any timing starts.
start=$SECONDS
bash "$wine_run" "$work/prefix" cmd /c exit 0 >/dev/null 2>&1 || fail "Wine does not start"
echo "note: the Wine prefix was made in $((SECONDS - start)) s"
# The lock is in the user's temporary folder, C:\users\<name>\Temp under Wine.
lock_files() { find "$work/prefix/wine/drive_c/users" -path '*Temp/nadarimu-*.lock' 2>/dev/null; }
cp932() { iconv -f UTF-8 -t CP932; }

# 1. The executable itself: a window program (no console beside it), its icon and version.
objdump=x86_64-w64-mingw32-objdump windres=x86_64-w64-mingw32-windres
if command -v "$objdump" >/dev/null && command -v "$windres" >/dev/null; then
  headers=$("$objdump" -p "$work/program/nadarimu.exe") || fail "objdump cannot read nadarimu.exe"
  grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" || fail "nadarimu.exe is not a window program"
  resources=$("$windres" -i "$work/program/nadarimu.exe" -O rc 2>/dev/null) || fail "nadarimu.exe has no resources"
  grep -q 'ICON' <<<"$resources" || fail "nadarimu.exe has no icon"
  grep -q 'VALUE "FileVersion"' <<<"$resources" || fail "nadarimu.exe has no version information"
fi

# 2. A first session: a Japanese name pasted, registered, saved at 終了.
start_app
paste_text "山田太郎"
keys alt+u
press_exit || fail "the first save failed"
expected=$(printf '"山田太郎",2,"",12,1,0,0\r\n' | cp932 | hex)
[ "$(bytes_of "$DATA_FILE")" = "$expected" ] || fail "the first save: $(od -c "$DATA_FILE")"

# 3. A file with characters of every kind is read and written back as it was, plus a record.
original='"ｶﾀｶﾅ ①～",1,"1-2-3",46,0,1,1\r\n"髙橋 ∑",3,"63-12-31",0,1,0,0\r\n'
printf "$original" | cp932 >"$DATA_FILE"
start_app
click_on cmdFF
click_on cmdFF
paste_text "佐藤"
keys alt+p alt+u
press_exit || fail "the second save failed"
expected=$(printf "$original"'"佐藤",2,"",12,1,0,1\r\n' | cp932 | hex)
[ "$(bytes_of "$DATA_FILE")" = "$expected" ] || fail "the file read and saved again: $(od -c "$DATA_FILE")"
saved=$(bytes_of "$DATA_FILE")

# 4. A second copy on the same file says so and ends; the first is unaffected.
start_app
first_pid=$app_pid first_wid=$WID
"$APP" >"$work/second.log" 2>&1 &
second_pid=$!
box=$(wait_message_box) || fail "the second copy showed no message"
keys Return
wait_until -t 30 bash -c "! kill -0 $second_pid 2>/dev/null" || fail "the second copy did not end after its message"
rc=0; wait "$second_pid" || rc=$?
[ "$rc" -ne 0 ] || fail "the second copy ended as if it had run"
kill -0 "$first_pid" 2>/dev/null || fail "the first copy ended"
[ "$(bytes_of "$DATA_FILE")" = "$saved" ] || fail "the second copy touched the data file"
xdotool windowfocus --sync "$first_wid"
WID=$first_wid
press_exit || fail "the first copy's save failed after the second copy"
[ "$(bytes_of "$DATA_FILE")" = "$saved" ] || fail "the first copy changed records it did not touch"
[ -z "$(lock_files)" ] || fail "a lock stayed after a normal end: $(lock_files)"

# 5. A killed copy leaves its lock; the next start takes it over and saves.
start_app
kill -KILL "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
[ -n "$(lock_files)" ] || fail "the killed copy left no lock to take over (is the lock kept elsewhere?)"
start_app
press_exit || fail "the copy after a killed one could not save"
[ "$(bytes_of "$DATA_FILE")" = "$saved" ] || fail "the copy after a killed one changed the records"

# 6. A hidden data file is told at start-up and never replaced silently: not while it is hidden,
# nor after the attribute is taken off while the program runs (it is asked about then).
cp "$DATA_FILE" "$work/saved.txt"
attrib +h 'A:\カロメス.txt' || true
if bash "$wine_run" "$work/prefix" attrib 'A:\カロメス.txt' 2>/dev/null | grep -q '^ *[A-Z ]*H'; then
  start_app_with_notice
  expect_text "hidden file at start-up" "$NOTICE" "隠しファイルかシステム ファイル" "上書きしません"
  paste_text "上書き"
  keys alt+u alt+x
  box=$(wait_message_box) || fail "hidden file: no notice at exit"
  dismiss_message_box "$box"
  box=$(wait_message_box) || fail "hidden file: the refusal was not told"
  expect_text "hidden file at 終了" "$(box_text "$box")" "隠しファイルかシステム ファイル" "名前を変えるか"
  dismiss_message_box "$box"
  [ "$(bytes_of "$DATA_FILE")" = "$saved" ] || fail "a hidden data file was written: $(od -c "$DATA_FILE")"
  attrib -h 'A:\カロメス.txt' || fail "attrib -h failed"
  keys alt+x
  box=$(wait_message_box) || fail "unhidden file: no notice at exit"
  dismiss_message_box "$box"
  box=$(wait_message_box) || fail "unhidden file: 終了 asked nothing"
  expect_text "unhidden file at 終了" "$(box_text "$box")" "隠しファイルかシステム ファイルだった" "上書きして保存しますか"
  dismiss_message_box "$box" # Return: いいえ, the default
  app_running || fail "unhidden file: the program ended"
  [ "$(bytes_of "$DATA_FILE")" = "$saved" ] || fail "a file hidden at start-up was replaced: $(od -c "$DATA_FILE")"
  kill "$app_pid"; wait_app_exit || true
  cp "$work/saved.txt" "$DATA_FILE"
else
  skipped+=("hidden: this Wine cannot mark a file hidden in $drive_a (no extended attributes)")
fi

# 6b. A folder in the data file's place is told at start-up.
mv "$DATA_FILE" "$work/aside.txt"
mkdir "$DATA_FILE"
start_app_with_notice
expect_text "folder at start-up" "$NOTICE" "同じ名前のフォルダがあります" "フォルダの名前を変えるか"
kill "$app_pid"; wait_app_exit || true
rmdir "$DATA_FILE"
mv "$work/aside.txt" "$DATA_FILE"

# 6c. A file made read-only while the program runs: no question whose はい cannot be carried out;
# the save says why and what to do.
start_app
attrib +r 'A:\カロメス.txt' || fail "attrib +r failed"
keys alt+x
box=$(wait_message_box) || fail "read-only file: no notice at exit"
dismiss_message_box "$box"
box=$(wait_message_box) || fail "read-only file: nothing told"
told=$(box_text "$box")
expect_text "read-only file" "$told" "保存できませんでした" "書き込み禁止" "読み取り専用の属性"
if grep -qF "保存しますか" <<<"$told"; then fail "read-only file: asked to overwrite what cannot be written: $told"; fi
dismiss_message_box "$box"
[ "$(bytes_of "$DATA_FILE")" = "$saved" ] || fail "read-only file: the file changed"
attrib -r 'A:\カロメス.txt' || true
kill "$app_pid"; wait_app_exit || true

# 6d. A write-protected disk is told as such (not as a missing file), with its own advice.
ro_drive=$work/ro-drive
mkdir -p "$ro_drive"
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k tmpfs "$ro_drive" 2>/dev/null; then
  cp "$DATA_FILE" "$ro_drive/"
  mount -o remount,ro "$ro_drive"
  NADARIMU_DRIVE_A=$ro_drive start_app
  # A record added: an exit that changed nothing leaves the file alone and writes nothing.
  paste_text "書き込み禁止"
  keys alt+u alt+x
  box=$(wait_message_box) || fail "write-protected disk: no notice at exit"
  dismiss_message_box "$box"
  box=$(wait_message_box) || fail "write-protected disk: nothing told"
  told=$(box_text "$box")
  # Windows says ERROR_WRITE_PROTECT of a write-protected floppy; Wine says of a read-only mount
  # what it says of a missing right. Either is the disk's own answer, not that of Qt's look at a
  # temporary file that was never made.
  expect_text "write-protected disk" "$told" "保存できませんでした" "理由: "
  if grep -qF "見つかりません" <<<"$told"; then fail "write-protected disk: told as a missing file: $told"; fi
  grep -qE "書き込み禁止|アクセスする権限がありません" <<<"$told" || fail "write-protected disk: the disk's answer is not told: $told"
  dismiss_message_box "$box"
  kill "$app_pid"; wait_app_exit || true
  umount "$ro_drive"
else
  skipped+=("write-protected disk: mounting a read-only disk needs root")
fi

# 7. No drive A: the exit keeps the window and its records and says why.
NADARIMU_DRIVE_A=none start_app_with_notice
expect_text "no drive A: at start-up" "$NOTICE" "ドライブ A: がない" "subst A:"
paste_text "ドライブなし"
keys alt+u alt+x
box=$(wait_message_box) || fail "without drive A: no notice at exit"
dismiss_message_box "$box"
box=$(wait_message_box) || fail "without drive A: the user was not told"
# A message box hands its text to the clipboard on Ctrl+C.
printf '' | xclip -selection clipboard -i
keys ctrl+c
told() { xclip -selection clipboard -o 2>/dev/null | grep -q 'ドライブ A:'; }
wait_until -t 10 told || fail "without drive A: the message does not name drive A: $(xclip -selection clipboard -o 2>/dev/null)"
expect_text "no drive A: at 終了" "$(xclip -selection clipboard -o)" "ドライブ A: を用意してから"
dismiss_message_box "$box"
app_running || fail "without drive A: the program ended"
[ "$(bytes_of "$DATA_FILE")" = "$saved" ] || fail "without drive A: the folder behind A: was written"
kill "$app_pid"; wait_app_exit || true

# 8. The program ends promptly once the exit notice is answered. Wine hands its windows to a
# window manager, and with none (a bare Xvfb) it waits up to 2 s for one to withdraw each window
# that closes: the exit would take 4 s that no Windows PC takes. Windows that Wine keeps to
# itself have no such wait.
bash "$wine_run" "$work/prefix" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
  fail "Wine's registry cannot be set"
start_app
keys alt+x
box=$(wait_message_box) || fail "no notice at exit"
keys Return
start_ms=$(date +%s%3N)
wait_until app_ended || fail "the program did not end"
took=$(($(date +%s%3N) - start_ms))
wait "$app_pid" || fail "the program ended with an error"
app_pid=
[ "$took" -le 1500 ] || fail "the program took $took ms to end after the exit notice"
echo "note: the program ended $took ms after the exit notice"

for s in "${skipped[@]}"; do echo "SKIPPED case: $s"; done
echo "Wine session: ok"
