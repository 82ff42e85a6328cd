#!/usr/bin/env bash
# The icon files are one design: each PNG is as large as its name says, the SVG drawn at 32, 64,
# 128 and 256 px gives exactly those PNGs (32 px being the hand-drawn original), and 48 px is the
# 24 px drawing doubled.
set -euo pipefail
icons=${1:?usage: check-icons.sh ICON_DIR}
for tool in rsvg-convert compare convert; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is not installed (make deps-test installs it)" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for size in 16 24 32 48 64 128 256; do
  dims=$(od -An -tu4 --endian=big -j16 -N8 "$icons/nadarimu-$size.png" | tr -s ' ')
  [ "$dims" = " $size $size" ] || fail "nadarimu-$size.png is$dims"
done

# Differing pixels, alpha included; compare writes the count to stderr and exits 1 when it is not 0.
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

for size in 32 64 128 256; do
  rsvg-convert -w $size -h $size "$icons/nadarimu.svg" -o "$tmp/svg-$size.png"
  n=$(differing "$icons/nadarimu-$size.png" "$tmp/svg-$size.png")
  [ "$n" = 0 ] || fail "nadarimu.svg at $size px differs from nadarimu-$size.png in $n pixels"
done
convert "$icons/nadarimu-24.png" -filter point -resize 200% "$tmp/doubled-24.png"
n=$(differing "$icons/nadarimu-48.png" "$tmp/doubled-24.png")
[ "$n" = 0 ] || fail "nadarimu-48.png is not nadarimu-24.png doubled ($n pixels differ)"
echo "icons: ok"
