#!/usr/bin/env bash
# Builds the .deb from the build tree, unpacks it with dpkg -x and checks that everything a
# desktop install needs is in place and that Depends names what a user needs.
set -euo pipefail
build=${1:?usage: check-deb.sh BUILD_DIR}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/nadarimu_*.deb)
dpkg -x "$deb" "$out/root"

for f in usr/bin/nadarimu usr/share/applications/nadarimu.desktop \
         usr/share/icons/hicolor/16x16/apps/nadarimu.png usr/share/icons/hicolor/32x32/apps/nadarimu.png; do
  [ -s "$out/root/$f" ] || fail "missing $f"
done
[ -x "$out/root/usr/bin/nadarimu" ] || fail "the program is not executable"

# PNG width and height stand at bytes 16..23 of the file.
for size in 16 32; do
  dims=$(od -An -tu1 -j16 -N8 "$out/root/usr/share/icons/hicolor/${size}x${size}/apps/nadarimu.png" | tr -s ' ')
  [ "$dims" = " 0 0 0 $size 0 0 0 $size" ] || fail "icon ${size}x${size} has the wrong size:$dims"
done

desktop="$out/root/usr/share/applications/nadarimu.desktop"
for line in 'Type=Application' 'Name=ナダリム' 'Exec=nadarimu' 'Icon=nadarimu' 'Categories=Office;'; do
  grep -qxF "$line" "$desktop" || fail "desktop entry lacks $line"
done
grep -q '^Comment\[ja\]=.' "$desktop" || fail "desktop entry has no Japanese comment"

depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 qt6-qpa-plugins fonts-ipafont-gothic qt6-translations-l10n; do
  grep -q "$need" <<<"$depends" || fail "Depends lacks $need: $depends"
done
echo "package: ok ($(basename "$deb"), $(stat -c %s "$deb") bytes)"
