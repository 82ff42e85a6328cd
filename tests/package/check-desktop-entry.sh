#!/usr/bin/env bash
# The desktop entry as installed by the .deb passes desktop-file-validate without a hint.
set -euo pipefail
out=${1:?usage: check-desktop-entry.sh PACKAGE_DIR}
command -v desktop-file-validate >/dev/null || { echo "FAIL: desktop-file-validate is not installed (make deps-test installs it)" >&2; exit 1; }
report=$(desktop-file-validate "$out/root/usr/share/applications/nadarimu.desktop" 2>&1) || { echo "$report"; echo "FAIL: desktop-file-validate" >&2; exit 1; }
[ -z "$report" ] || { echo "$report"; echo "FAIL: desktop-file-validate has remarks" >&2; exit 1; }
echo "desktop entry: ok"
