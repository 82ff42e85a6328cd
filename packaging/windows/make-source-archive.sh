#!/usr/bin/env bash
# make-source-archive.sh OUTPUT.zip SOURCE_DIR VERSION QT_SOURCE_DIR: the corresponding source
# of the Windows package, one zip beside it: the program's source as git has it (with the
# changes not yet committed), and Debian's qt6-base source package that Qt was built from.
set -euo pipefail
out=${1:?usage: make-source-archive.sh OUTPUT.zip SOURCE_DIR VERSION QT_SOURCE_DIR}
source_dir=${2:?} version=${3:?} qt_source=${4:?}
name=$(basename "$out" .zip)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/$name"

if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  # A commit of the working tree as it is, made without touching the tree, the index or the stash.
  tree=$(git -C "$source_dir" stash create 2>/dev/null || true)
  made_from="git commit $(git -C "$source_dir" rev-parse HEAD)"
  [ -z "$tree" ] || made_from="$made_from, with the changes not yet committed"
  git -C "$source_dir" archive --format=tar.gz --prefix="nadarimu-$version/" \
    -o "$tmp/$name/nadarimu-$version.tar.gz" "${tree:-HEAD}"
else
  made_from="a source folder outside git"
  tar -C "$source_dir" --exclude='./build*' --exclude='./.git' --transform "s,^\.,nadarimu-$version," \
    -czf "$tmp/$name/nadarimu-$version.tar.gz" .
fi
qt_files=("$qt_source"/qt6-base_*.dsc "$qt_source"/qt6-base_*.orig.tar.* "$qt_source"/qt6-base_*.debian.tar.*)
for f in "${qt_files[@]}"; do
  [ -f "$f" ] || { echo "make-source-archive: no $f (scripts/build-qt-windows.sh keeps it)" >&2; exit 1; }
done
cp "${qt_files[@]}" "$tmp/$name/"
dsc=$(basename "$qt_source"/qt6-base_*.dsc)

# Read on Windows as well: UTF-8 with a byte order mark, CR LF.
{
  printf '\xef\xbb\xbf'
  sed 's/$/\r/' <<TEXT
The source of Nadarimu $version for Windows / ナダリム $version（Windows 版）のソース

nadarimu-$version.tar.gz
    The program, with the scripts that build it and its Windows package ($made_from).
    プログラムと、それと Windows 版のパッケージを作るスクリプト。
$(cd "$tmp/$name" && ls qt6-base_* | sed 's/^/    /')
    Debian 12's source package of Qt, which the Qt DLLs were built from unchanged
    (dpkg-source -x $dsc unpacks it with Debian's patches).
    Qt の DLL をビルドした Debian 12 のソース パッケージ（dpkg-source -x $dsc で、Debian の修正を
    当てた形に展開できます）。

To build the package on Debian 12: unpack nadarimu-$version.tar.gz and run make windows there.
scripts/build-qt-windows.sh fetches this same Qt source with apt-get source and cross-builds it.
Debian 12 で nadarimu-$version.tar.gz を展開し、そこで make windows を実行するとビルドできます。
TEXT
} >"$tmp/$name/README.txt"

rm -f "$out"
# Stored, not compressed again: every file in it is compressed already.
(cd "$tmp" && zip -q -0 -r -X "$out" "$name")
