#!/usr/bin/env bash
# make-msi.sh FOLDER VERSION ICON.ico OUTPUT.msi: the installer of the laid-out folder's files,
# made with wixl from the description that write-wxs.cmake writes beside OUTPUT. Relative paths
# are taken from the folder it is run in. It exits 0 only with an installer that holds every
# file of the folder, in its cabinet, under this version.
set -euo pipefail
usage="usage: make-msi.sh FOLDER VERSION ICON.ico OUTPUT.msi"
folder=${1:?$usage} version=${2:?$usage} icon=${3:?$usage} out=${4:?$usage}
fail() { echo "make-msi: $*" >&2; exit 1; }
absolute() { # absolute PATH: the path from /, its folder there already
  local dir
  dir=$(cd "$(dirname "$1")" 2>/dev/null && pwd) || fail "no folder $(dirname "$1") for $1"
  echo "$dir/$(basename "$1")"
}
here=$(cd "$(dirname "$0")" && pwd)
[ -d "$folder" ] || fail "no folder $folder"
folder=$(cd "$folder" && pwd)
[ -f "$icon" ] || fail "no icon $icon"
icon=$(absolute "$icon")
case $out in *.msi) ;; *) fail "$out is not named .msi" ;; esac
out=$(absolute "$out")
out_dir=$(dirname "$out")
wxs=$out_dir/$(basename "$out" .msi).wxs
cmake -DFOLDER="$folder" -DVERSION="$version" -DICON="$icon" -DOUTPUT="$wxs" -P "$here/write-wxs.cmake" ||
  fail "write-wxs.cmake could not describe $folder"
rm -f "$out"
# wixl 0.101 ignores the database's code page and writes the strings in the code page of the
# language it is told (with none, Japanese names are lost or crash it). Told Japanese, it writes
# code page 932, and msibuild then marks the database so, for every Windows to read it right.
(cd "$out_dir" && WINDOWS_LANGUAGE=ja wixl -a x64 -o "$out" "$(basename "$wxs")") || fail "wixl failed"
[ -f "$out" ] || fail "wixl wrote no $out"
codepage=$(mktemp -d)
trap 'rm -rf "$codepage"' EXIT
printf '\r\n\r\n932\t_ForceCodepage\r\n' >"$codepage/force-codepage-932.idt"
WINDOWS_LANGUAGE=ja msibuild "$out" -i "$codepage/force-codepage-932.idt" || fail "msibuild could not mark the code page"

# What was made: every file of the folder in the File table and the cabinet, this version.
broken() { rm -f "$out"; fail "$1: $out removed"; }
files=$(find "$folder" -type f | wc -l)
listed=$(msiinfo export "$out" File 2>/dev/null | tail -n +4 | grep -c . || true)
[ "$listed" = "$files" ] || broken "the installer lists $listed files, the folder holds $files"
msiinfo streams "$out" 2>/dev/null | grep -qx nadarimu.cab || broken "the installer holds no cabinet"
msiinfo export "$out" Property 2>/dev/null | tr -d '\r' | grep -qx "ProductVersion	$version" ||
  broken "the installer is not of version $version"
