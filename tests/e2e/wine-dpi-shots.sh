#!/usr/bin/env bash
# wine-dpi-shots.sh FOLDER OUT_DIR: screenshots of the Windows program under Wine at 96, 120 and
# 144 DPI (Windows' 100, 125 and 150 %), as OUT_DIR/window-DPI.png, to look at; prints each
# window's size. Wine takes the DPI from its LogPixels registry value when a program starts.
set -euo pipefail
FOLDER=${1:?usage: wine-dpi-shots.sh FOLDER OUT_DIR}
out=$(mkdir -p "${2:?}" && cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh
. "$here/xsession.sh"
. "$here/wine-xsession.sh"
trap 'WINEPREFIX="$work/prefix/wine" wineserver -k 2>/dev/null; cleanup' EXIT
export NADARIMU_DRIVE_A=$work/drive-a LANG=ja_JP.UTF-8
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
mkdir -p "$NADARIMU_DRIVE_A"
printf '"山田太郎",2,"1-2-3",12,1,0,0\r\n' | iconv -f UTF-8 -t CP932 >"$NADARIMU_DRIVE_A/カロメス.txt"
win() { bash "$wine_run" "$work/prefix" "$@"; }
win cmd /c exit 0 >/dev/null 2>&1
APP=$work/start-program
printf '#!/usr/bin/env bash\nexec bash %q %q %q\n' "$wine_run" "$work/prefix" "$FOLDER/nadarimu.exe" >"$APP"
chmod +x "$APP"
for dpi in 96 120 144; do
  win reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
  win reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
  WINEPREFIX="$work/prefix/wine" wineserver -w
  start_app
  sleep 1
  import -window "$WID" "$out/window-$dpi.png"
  echo "$dpi DPI: $(xdotool getwindowgeometry "$WID" | sed -n 's/ *Geometry: //p')"
  kill "$app_pid"; wait_app_exit || true
  WINEPREFIX="$work/prefix/wine" wineserver -k 2>/dev/null || true
done
