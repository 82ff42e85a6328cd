#!/usr/bin/env bash
# The Windows program's resources as Explorer reads them: the icon in the .exe, and the .ico
# that the installer gives the Start menu entry, hold each of 16, 24, 32, 48, 64 and 256 px,
# each the very pixels of its PNG; the manifest asks for per-monitor DPI awareness (V2) and the
# common controls of version 6.
# Usage: check-windows-resources.sh PROGRAM.exe ICON.ico ICON_DIR
set -euo pipefail
exe=${1:?usage: check-windows-resources.sh PROGRAM.exe ICON.ico ICON_DIR}
ico=${2:?usage: check-windows-resources.sh PROGRAM.exe ICON.ico ICON_DIR}
icons=${3:?usage: check-windows-resources.sh PROGRAM.exe ICON.ico ICON_DIR}
sizes="16 24 32 48 64 256"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in wrestool icotool compare; do
  command -v $tool >/dev/null || fail "$tool is not installed (make deps-test installs it)"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# check_icon NAME FILE.ico: the sizes, in order, and each image's pixels, alpha included.
check_icon() {
  local listed
  listed=$(icotool -l "$2" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' | tr '\n' ' ')
  [ "$listed" = "$(for s in $sizes; do printf '%sx%s ' $s $s; done)" ] || fail "$1 holds $listed"
  mkdir -p "$tmp/$1"
  icotool -x -o "$tmp/$1" "$2"
  local size image n
  for size in $sizes; do
    image=$(ls "$tmp/$1"/*_"${size}x${size}x32.png")
    n=$(compare -metric AE "$image" "$icons/nadarimu-$size.png" null: 2>&1 || true)
    [ "$n" = 0 ] || fail "$1 at $size px differs from nadarimu-$size.png in $n pixels"
  done
}

wrestool -x -t14 "$exe" -o "$tmp/exe.ico" 2>/dev/null || fail "$exe has no icon"
check_icon "the icon of $(basename "$exe")" "$tmp/exe.ico"
check_icon "$(basename "$ico")" "$ico"

manifest=$(wrestool --raw -x -t24 -n1 "$exe" 2>/dev/null) || fail "$exe has no manifest"
grep -q '<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>' <<<"$manifest" || fail "the manifest asks for no per-monitor DPI awareness (V2)"
grep -q '<dpiAware[^>]*>true/pm</dpiAware>' <<<"$manifest" || fail "the manifest has no per-monitor DPI awareness for Windows 8.1"
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" ||
  fail "the manifest does not ask for the common controls of version 6"
grep -q 'requestedExecutionLevel level="asInvoker"' <<<"$manifest" || fail "the manifest does not run the program as the user who starts it"
echo "Windows resources: ok"
