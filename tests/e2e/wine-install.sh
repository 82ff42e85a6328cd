#!/usr/bin/env bash
# The installer under Wine, as a user without administrator rights runs it, silently:
#  - an older version installed first is replaced (one entry in the installed programs);
#  - the files are the laid-out folder's, in %LOCALAPPDATA%\Programs\ナダリム; the Start menu
#    entry 「ナダリム」 points at the installed program; the uninstall entry has its name,
#    version and publisher;
#  - the program started from the entry's target reads A:\カロメス.txt and saves to it at 終了;
#  - the uninstall leaves none of its files, entries or registry keys, and the data file as it was.
# Usage: wine-install.sh INSTALLER.msi FOLDER ICON.ico VERSION (the results of make windows)
set -euo pipefail
MSI=${1:?usage: wine-install.sh INSTALLER.msi FOLDER ICON.ico VERSION}
FOLDER=${2:?} ICON=${3:?} VERSION=${4:?}
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh

for tool in wine xclip xdotool wixl msibuild python3; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/install-deps.sh test)"; exit 77; }
done
[ -f "$MSI" ] || { echo "FAIL: no $MSI (make windows makes it)" >&2; exit 1; }

. "$here/xsession.sh"
. "$here/wine-xsession.sh"
trap 'WINEPREFIX="$work/prefix/wine" wineserver -k 2>/dev/null; cleanup' EXIT
drive_a=$work/drive-a
DATA_FILE=$drive_a/カロメス.txt
mkdir -p "$drive_a"
export NADARIMU_DRIVE_A=$drive_a
# A Japanese Windows: its ANSI code page, which the shortcut's path is written in, is 932. No
# Linux menu entries are made for the Start menu's.
export LANG=ja_JP.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
win() { bash "$wine_run" "$work/prefix" "$@"; }

start=$SECONDS
win cmd /c exit 0 >/dev/null 2>&1 || fail "Wine does not start"
[ ! -d "$work/prefix/locales" ] || export LOCPATH=$work/prefix/locales
echo "note: the Wine prefix was made in $((SECONDS - start)) s"
drive_c=$work/prefix/wine/drive_c
profile=$(find "$drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
install_dir=$profile/AppData/Local/Programs/ナダリム
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/ナダリム.lnk"
unix_path() { win winepath -u "$1" 2>/dev/null | tr -d '\r'; }

# The entries of the installed programs named ナダリム, one line each: key, version, publisher,
# install folder, EstimatedSize (KB in hex: Windows works it out, Wine 8 leaves it 0), the Size
# that ARPSIZE gives (KB).
# Windows keeps a per-user install's entry under HKCU, Wine under HKLM: both are read.
uninstall_entries() {
  local root
  for root in HKCU HKLM; do
    win reg export "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" 'C:\uninstall.reg' /y >/dev/null 2>&1 || continue
    iconv -f UTF-16 -t UTF-8 "$drive_c/uninstall.reg" | tr -d '\r' | awk -F'"="' '
      function entry() { return key "|" version "|" publisher "|" location "|" estimated "|" size }
      /^\[/ { if (name == "ナダリム") print entry(); key = $0; name = version = publisher = location = size = estimated = "" }
      /^"EstimatedSize"=dword:/ { estimated = substr($0, length("\"EstimatedSize\"=dword:") + 1) }
      $1 == "\"Size" { size = substr($2, 1, length($2) - 1) }
      $1 == "\"InstallLocation" { location = substr($2, 1, length($2) - 1); gsub(/\\\\/, "\\", location) }
      $1 == "\"DisplayName" { name = substr($2, 1, length($2) - 1) }
      $1 == "\"DisplayVersion" { version = substr($2, 1, length($2) - 1) }
      $1 == "\"Publisher" { publisher = substr($2, 1, length($2) - 1) }
      END { if (name == "ナダリム") print entry() }'
  done
}
install() { # install FILE.msi: msiexec /i, silently, with its log kept for a failure
  local rc=0
  win msiexec /i "$(win winepath -w "$1" 2>/dev/null | tr -d '\r')" /qn /l*v 'C:\msiexec.log' >/dev/null 2>&1 || rc=$?
  [ "$rc" = 0 ] || { iconv -f UTF-16 -t UTF-8 "$drive_c/msiexec.log" 2>/dev/null | grep -i -m 20 'error\|fail' >&2; fail "msiexec /i $(basename "$1") ended with $rc"; }
}

# 1. An older version, then this one over it.
printf '"山田太郎",2,"1-2-3",12,1,0,0\r\n' | iconv -f UTF-8 -t CP932 >"$DATA_FILE"
bash "$here/../../packaging/windows/make-msi.sh" "$FOLDER" 0.9.0 "$ICON" "$work/older.msi" >/dev/null 2>&1 ||
  fail "the older installer could not be made"
install "$work/older.msi"
[ "$(uninstall_entries | cut -d'|' -f2)" = 0.9.0 ] || fail "the older version is not among the installed programs: $(uninstall_entries)"
start=$SECONDS
install "$MSI"
echo "note: installed over the older version in $((SECONDS - start)) s"

# 2. One entry, this version's, with the publisher; the folder's very files; the Start menu entry.
entries=$(uninstall_entries)
[ "$(wc -l <<<"$entries")" = 1 ] || fail "not one entry among the installed programs: $entries"
[ "$(cut -d'|' -f2,3 <<<"$entries")" = "$VERSION|Nadarimu Developers" ] || fail "the installed programs show $entries"
product=$(sed -n 's/.*\({[0-9A-F-]*}\)\]|.*/\1/p' <<<"$entries")
location=$(cut -d'|' -f4 <<<"$entries")
[ -n "$location" ] && [ "$(unix_path "$location")" -ef "$install_dir" ] || fail "the entry's install folder is '$location'"
estimated=$(cut -d'|' -f5 <<<"$entries") size=$(cut -d'|' -f6 <<<"$entries")
[[ $estimated =~ ^[0-9a-f]+$ ]] && [ $((16#$estimated)) != 0 ] && size=$((16#$estimated))
folder_kb=$(du -sk --apparent-size "$FOLDER" | cut -f1)
[[ $size =~ ^[0-9]+$ ]] && [ "$size" -ge $((folder_kb * 9 / 10)) ] && [ "$size" -le $((folder_kb * 11 / 10)) ] ||
  fail "the entry's size is '$size' KB, the folder holds $folder_kb KB: $entries"
[ -n "$product" ] || fail "the entry is not under the product code: $entries"
diff -r "$FOLDER" "$install_dir" >&2 || fail "the installed files are not the folder's"
[ -f "$shortcut" ] || fail "no Start menu entry ナダリム.lnk"
{ read -r target; read -r working_dir; } < <(python3 "$here/lnk-target.py" "$shortcut")
cmp -s "$(unix_path "$target")" "$install_dir/nadarimu.exe" || fail "the Start menu entry points at $target"
[ "$(unix_path "$working_dir")" -ef "$install_dir" ] || fail "the Start menu entry starts in $working_dir"

# 3. The program from the entry's target: reads the file, saves a record added to it at 終了.
APP=$work/start-program
printf '#!/usr/bin/env bash\ncd %q && exec bash %q %q %q\n' "$install_dir" "$wine_run" "$work/prefix" "$target" >"$APP"
chmod +x "$APP"
start_app
click_on cmdFF
paste_text "佐藤花子"
keys alt+u
press_exit || fail "the installed program could not save to A:"
expected=$(printf '"山田太郎",2,"1-2-3",12,1,0,0\r\n"佐藤花子",2,"",12,1,0,0\r\n' | iconv -f UTF-8 -t CP932 | hex)
[ "$(bytes_of "$DATA_FILE")" = "$expected" ] || fail "the installed program saved: $(od -c "$DATA_FILE")"

# 4. The uninstall: nothing of the program stays, the data file is as it was.
start=$SECONDS
win msiexec /x "$product" /qn >/dev/null 2>&1 || fail "msiexec /x ended with $?"
echo "note: uninstalled in $((SECONDS - start)) s"
left=$(find "$drive_c/users" -name '*ナダリム*' -o -iname 'nadarimu*' | grep -v '/Temp/' || true)
[ -z "$left" ] || fail "the uninstall left $left"
[ ! -e "$profile/AppData/Local/Programs" ] || [ -n "$(ls -A "$profile/AppData/Local/Programs")" ] ||
  fail "the uninstall left an empty Programs folder"
[ -z "$(uninstall_entries)" ] || fail "the installed programs still show $(uninstall_entries)"
if win reg query 'HKCU\Software\Nadarimu Developers' >/dev/null 2>&1; then fail "the uninstall left HKCU\\Software\\Nadarimu Developers"; fi
[ "$(bytes_of "$DATA_FILE")" = "$expected" ] || fail "the uninstall changed A:\\カロメス.txt: $(od -c "$DATA_FILE")"
[ "$(ls -A "$drive_a")" = カロメス.txt ] || fail "drive A: holds $(ls -A "$drive_a")"
echo "Wine install session: ok"
