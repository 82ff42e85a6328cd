#!/usr/bin/env bash
# Builds the .deb from the build tree into OUT and unpacks it into OUT/root for the package checks.
set -euo pipefail
build=${1:?usage: build-deb.sh BUILD_DIR OUT}
out=${2:?usage: build-deb.sh BUILD_DIR OUT}
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$out"/nadarimu_*.deb)
dpkg -x "$deb" "$out/root"
echo "built $(basename "$deb"), $(stat -c %s "$deb") bytes"
