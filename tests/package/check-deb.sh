#!/usr/bin/env bash
# Checks the unpacked .deb: everything a desktop install needs is in place, in the form Debian
# expects, and Depends names what a user needs.
set -euo pipefail
out=${1:?usage: check-deb.sh PACKAGE_DIR}
deb=$(ls "$out"/nadarimu_*.deb)
root=$out/root
fail() { echo "FAIL: $*" >&2; exit 1; }

icons=usr/share/icons/hicolor
for f in usr/bin/nadarimu usr/share/applications/nadarimu.desktop \
         usr/share/doc/nadarimu/copyright usr/share/doc/nadarimu/changelog.gz \
         usr/share/man/man1/nadarimu.1.gz usr/share/metainfo/org.example.nadarimu.metainfo.xml \
         $icons/scalable/apps/nadarimu.svg; do
  [ -s "$root/$f" ] || fail "missing $f"
done
[ -x "$root/usr/bin/nadarimu" ] || fail "the program is not executable"

# PNG width and height stand at bytes 16..23 of the file.
for size in 16 24 32 48 64 128 256; do
  icon=$root/$icons/${size}x${size}/apps/nadarimu.png
  [ -s "$icon" ] || fail "missing icon ${size}x${size}"
  dims=$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ')
  [ "$dims" = " $size $size" ] || fail "icon ${size}x${size} has the wrong size:$dims"
done

desktop="$root/usr/share/applications/nadarimu.desktop"
for line in 'Type=Application' 'Name=ナダリム' 'Exec=nadarimu' 'Icon=nadarimu' 'Categories=Office;'; do
  grep -qxF "$line" "$desktop" || fail "desktop entry lacks $line"
done
grep -q '^Comment\[ja\]=.' "$desktop" || fail "desktop entry has no Japanese comment"

# The newest changelog entry is the packaged version.
version=$(dpkg-deb -f "$deb" Version)
head=$(zcat "$root/usr/share/doc/nadarimu/changelog.gz" | head -1)
[[ $head == "nadarimu ($version) "* ]] || fail "the changelog starts with '$head', not version $version"
release=$(grep -o -m1 '<release version="[^"]*"' "$root/usr/share/metainfo/org.example.nadarimu.metainfo.xml")
[ "$release" = "<release version=\"$version\"" ] || fail "the metainfo's newest release is $release, not version $version"

grep -qx 'License: Expat' "$root/usr/share/doc/nadarimu/copyright" || fail "the copyright file names no licence"

depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 qt6-qpa-plugins fonts-ipafont-gothic qt6-translations-l10n; do
  grep -q "$need" <<<"$depends" || fail "Depends lacks $need: $depends"
done
echo "package: ok ($(basename "$deb"), $(stat -c %s "$deb") bytes)"
