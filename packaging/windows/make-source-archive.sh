#!/usr/bin/env bash
# make-source-archive.sh OUTPUT.zip SOURCE_DIR VERSION DEBIAN_SOURCE_FOLDER...: the corresponding
# source of the Windows package, one zip beside it: the program's source as git has it (with
# the changes not yet committed), and each Debian source package that a part of the package
# comes from (Qt, uchardet, Qt's translations), so that make windows rebuilds it with no network.
set -euo pipefail
usage="usage: make-source-archive.sh OUTPUT.zip SOURCE_DIR VERSION DEBIAN_SOURCE_FOLDER..."
out=${1:?$usage} source_dir=${2:?$usage} version=${3:?$usage}
shift 3
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
fail() { echo "make-source-archive: $*" >&2; exit 1; }
case $out in /*) ;; *) out=$PWD/$out ;; esac
name=$(basename "$out" .zip)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/$name"

if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  # A commit of the working tree as it is, made without touching the tree, the index or the stash.
  tree=$(git -C "$source_dir" stash create) || fail "git stash create failed in $source_dir"
  made_from="git commit $(git -C "$source_dir" rev-parse HEAD)"
  [ -z "$tree" ] || made_from="$made_from, with the changes not yet committed"
  # The same bytes for the same tree: the commit's own time in the tarball, no time in gzip.
  git -C "$source_dir" archive --format=tar --prefix="nadarimu-$version/" "${tree:-HEAD}" | gzip -n -9 \
    >"$tmp/$name/nadarimu-$version.tar.gz"
else
  made_from="a source folder outside git"
  tar -C "$source_dir" --exclude='./build*' --exclude='./.git' --transform "s,^\.,nadarimu-$version," \
    -czf "$tmp/$name/nadarimu-$version.tar.gz" .
fi

# Each source package as Debian ships it: the .dsc and the files it names.
packages=()
for folder in "$@"; do
  dscs=("$folder"/*.dsc)
  [ -f "${dscs[0]}" ] || fail "no .dsc in $folder"
  for dsc in "${dscs[@]}"; do
    cp "$dsc" "$tmp/$name/"
    while IFS= read -r file; do
      [ -f "$folder/$file" ] || fail "$dsc names $file, which is not beside it"
      cp "$folder/$file" "$tmp/$name/"
    done < <(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* \(.*\)/\1/p' "$dsc")
    packages+=("$(basename "$dsc")")
  done
done
(cd "$tmp/$name" && for dsc in "${packages[@]}"; do
  sed -n '/^Checksums-Sha256:/,/^[^ C]/s/^ \([0-9a-f]\{64\}\) [0-9]* \(.*\)/\1  \2/p' "$dsc"
done | sha256sum -c --quiet) || fail "a source package does not match its .dsc"

# Read on Windows as well: UTF-8 with a byte order mark, CR LF.
{
  printf '\xef\xbb\xbf'
  sed 's/$/\r/' <<TEXT
The source of Nadarimu $version for Windows / ナダリム $version（Windows 版）のソース

nadarimu-$version.tar.gz
    The program, with the scripts that build it and its Windows package ($made_from).
    プログラムと、それと Windows 版のパッケージを作るスクリプト。
$(printf '%s\n' "${packages[@]}" | sed 's/^/    /')
    Debian 12's source packages of Qt (qt6-base), uchardet and Qt's translations (qt6-translations),
    each with the tarballs its .dsc names. The Qt DLLs and the uchardet linked into nadarimu.exe
    were built from them unchanged; qtbase_ja.qm is Debian's qt6-translations-l10n, built from
    the last (dpkg-source -x FILE.dsc unpacks each with Debian's patches).
    Debian 12 の Qt（qt6-base）、uchardet、Qt の翻訳（qt6-translations）のソース パッケージ。Qt の DLL と
    nadarimu.exe に組み込んだ uchardet は、これを変えずにビルドしたものです。qtbase_ja.qm は最後のものから
    作られた Debian の qt6-translations-l10n のものです（dpkg-source -x ファイル.dsc で、Debian の修正を
    当てた形に展開できます）。

To build the package on Debian 12, with no network: unpack this zip, then
    cd $name
    tar -xzf nadarimu-$version.tar.gz
    cd nadarimu-$version
    make windows DEBIAN_SOURCES=..
The Debian packages it needs are those of scripts/install-deps.sh windows. Without DEBIAN_SOURCES,
the same source packages are fetched with apt-get source.
Debian 12 では、ネットワークなしで、上のとおり展開して make windows DEBIAN_SOURCES=.. を実行すると
ビルドできます（要るパッケージは scripts/install-deps.sh windows のものです）。
TEXT
} >"$tmp/$name/README.txt"

rm -f "$out"
# Stored, not compressed again: every file in it is compressed already.
(cd "$tmp" && zip -q -0 -r -X "$out" "$name")
