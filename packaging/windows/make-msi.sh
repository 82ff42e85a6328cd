#!/usr/bin/env bash
# make-msi.sh FOLDER VERSION ICON.ico OUTPUT.msi: the installer of the laid-out folder's files,
# made with wixl from the description that write-wxs.cmake writes beside OUTPUT.
set -euo pipefail
folder=${1:?usage: make-msi.sh FOLDER VERSION ICON.ico OUTPUT.msi}
version=${2:?} icon=${3:?} out=${4:?}
here=$(cd "$(dirname "$0")" && pwd)
folder=$(cd "$folder" && pwd)
icon=$(cd "$(dirname "$icon")" && pwd)/$(basename "$icon")
out_dir=$(cd "$(dirname "$out")" && pwd)
wxs=$out_dir/$(basename "$out" .msi).wxs
cmake -DFOLDER="$folder" -DVERSION="$version" -DICON="$icon" -DOUTPUT="$wxs" -P "$here/write-wxs.cmake"
rm -f "$out"
# wixl 0.101 ignores the database's code page and writes the strings in the code page of the
# language it is told (with none, Japanese names are lost or crash it). Told Japanese, it writes
# code page 932, and msibuild then marks the database so, for every Windows to read it right.
(cd "$out_dir" && WINDOWS_LANGUAGE=ja wixl -a x64 -o "$out" "$(basename "$wxs")")
printf '\r\n\r\n932\t_ForceCodepage\r\n' >"$out_dir/force-codepage-932.idt"
WINDOWS_LANGUAGE=ja msibuild "$out" -i "$out_dir/force-codepage-932.idt"
rm -f "$out_dir/force-codepage-932.idt"
