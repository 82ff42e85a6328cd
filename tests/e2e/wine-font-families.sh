#!/usr/bin/env bash
# The program under Wine reads the faces it uses, not every installed family: Wine's font trace
# (WINEDEBUG=+font) names each family enumerated (EnumFontFamiliesEx, as Qt populates a family)
# until the window is up, and they must be few against the families installed.
# Usage: wine-font-families.sh FOLDER (the laid-out Windows folder)
set -euo pipefail
folder=${1:?usage: wine-font-families.sh FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in Xvfb xdotool wine; do command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }; done
work=$(mktemp -d)
app_pid=
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  WINEPREFIX=$work/prefix/wine wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$folder" "$work/program"
export LANG=ja_JP.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset QT_QPA_PLATFORM QT_PLUGIN_PATH
NADARIMU_DRIVE_A=$work/drive-a bash "$wine_run" "$work/prefix" cmd /c exit 0 >/dev/null 2>&1 || fail "Wine does not start"

run() { # the program on a private X server until its window is up; the trace into $work/trace
  bash "$here/../with-xserver.sh" bash -c '
    WINEDEBUG=+tid,+font NADARIMU_DRIVE_A="$4" bash "$1" "$2" "$3" >"$5" 2>&1 &
    pid=$!
    xdotool search --sync --onlyvisible --name "ナダリム" >/dev/null &
    search=$!
    for _ in $(seq 600); do kill -0 "$search" 2>/dev/null || break; sleep 0.05; done
    found=0; kill -0 "$search" 2>/dev/null && kill "$search" || found=1
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    [ "$found" = 1 ]' _ "$wine_run" "$work/prefix" "$work/program/nadarimu.exe" "$work/drive-a" "$work/trace"
}
run || fail "no window of the program appeared in 30 s"
installed=$(fc-list : family | cut -d, -f1 | sort -u | wc -l)
# The families Qt populated, one enumeration each; Wine's own programs are other processes.
enumerated=$(grep -a 'font_EnumFonts facename = ' "$work/trace" | sed 's/.*facename = L"\([^"]*\)" charset [1-9].*/\1/;t;d' | sort -u)
count=$(grep -c . <<<"$enumerated" || true)
echo "note: $count of the $installed installed families enumerated: $(tr '\n' ',' <<<"$enumerated")"
[ "$count" -ge 1 ] || fail "the trace names no family enumerated (Wine's trace changed?)"
[ "$count" -le 4 ] || fail "the program enumerated $count families until its window was up, of $installed installed"
echo "Wine font families: ok"
