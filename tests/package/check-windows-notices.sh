#!/usr/bin/env bash
# What a Windows user opens in the package, and the source beside it:
#  - every file besides the program, its DLLs, Qt's translation and qt.conf (which Qt reads, not
#    people) is a .txt file in UTF-8 with a byte order mark and CR LF, as Notepad shows it right;
#  - the notices in Japanese are there, the source offer names no placeholder and points at the
#    source archive, which holds the program's source and Debian's Qt source of the version built;
#  - the mingw runtime's licences (winpthreads, the GCC Runtime Library Exception) are there;
#  - the source archive holds every Debian source package the parts come from (Qt, uchardet,
#    Qt's translations), each matching its .dsc, and the README that tells the offline build.
# What the folder's files are made of and their licences: check-windows-parts.sh.
# Usage: check-windows-notices.sh FOLDER SOURCE_ARCHIVE.zip QT_DEBIAN_VERSION
set -euo pipefail
folder=${1:?usage: check-windows-notices.sh FOLDER SOURCE_ARCHIVE.zip QT_DEBIAN_VERSION}
archive=${2:?} qt_version=${3:?}
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -d "$folder" ] || fail "no $folder (make windows lays it out)"

checked=0
while IFS= read -r -d '' file; do
  name=${file#"$folder"/}
  case $name in
    *.exe | *.dll | *.qm | qt.conf) continue ;;
    *.txt) ;;
    *) fail "$name is not a .txt file" ;;
  esac
  [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$name does not start with a UTF-8 byte order mark"
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || fail "$name is not UTF-8"
  ! grep -q $'[^\r]$' "$file" || fail "$name has a line without CR LF"
  [ -z "$(tail -c 1 "$file" | tr -d '\n')" ] || fail "$name does not end with a line break"
  checked=$((checked + 1))
done < <(find "$folder" -type f -print0)
[ "$checked" -ge 3 ] || fail "only $checked text files in $folder"

text() { tail -c +4 "$folder/$1" | tr -d '\r'; }
readme=はじめにお読みください.txt
[ -f "$folder/$readme" ] || fail "no $readme"
# The buttons by their captions, and every file the program makes besides the data file.
for words in 'A:\カロメス.txt' 'subst A:' 'アンインストール' '%LOCALAPPDATA%\Programs\ナダリム' 'アプリと機能' '［<<］' '［>>］' \
             '%TEMP%' '.lock' '%LOCALAPPDATA%\nadarimu' 'HKEY_CURRENT_USER\Software\Nadarimu Developers'; do
  text "$readme" | grep -qF "$words" || fail "$readme does not say $words"
done
! text "$readme" | grep -qF -e '［<］' -e '［>］' -e '‹' || fail "$readme names a button that is not there"
offer=$(text SOURCE-OFFER.txt)
! grep -qi 'example\.\(org\|com\)\|@[A-Z_]*@' <<<"$offer" || fail "SOURCE-OFFER.txt has a placeholder"
for words in "$(basename "$archive")" ソース Source "$qt_version" LICENSE.txt; do
  grep -qF "$words" <<<"$offer" || fail "SOURCE-OFFER.txt does not name $words"
done
# Every file the notices name is in the folder.
while IFS= read -r named; do
  [ -f "$folder/${named//\\//}" ] || fail "SOURCE-OFFER.txt names $named, which is not in the folder"
done < <(grep -o 'licenses\\[A-Za-z0-9.+_-]*\.txt' <<<"$offer" | sort -u)
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$folder"/licenses/*.txt || fail "no GCC Runtime Library Exception in licenses\\"
grep -q 'Files: mingw-w64-libraries/winpthreads/' "$folder"/licenses/*.txt || fail "no winpthreads notice in licenses\\"

[ -f "$archive" ] || fail "no $archive beside the package"
listing=$(unzip -Z1 "$archive")
for part in "qt6-base_$qt_version.dsc" "qt6-base_$qt_version.debian.tar.xz" "qt6-base_${qt_version%-*}.orig.tar.xz" \
            'uchardet_[^/]*\.dsc' 'qt6-translations_[^/]*\.dsc' 'nadarimu-[0-9.]*\.tar\.gz' README.txt; do
  grep -q "/$part\$" <<<"$listing" || fail "$(basename "$archive") holds no $part"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && unzip -q -o "$archive" && cd */ && for dsc in ./*.dsc; do
  sed -n '/^Checksums-Sha256:/,/^[^ C]/s/^ \([0-9a-f]\{64\}\) [0-9]* \(.*\)/\1  \2/p' "$dsc"
done | sha256sum -c --quiet) || fail "a source package in $(basename "$archive") does not match its .dsc"
tail -c +4 "$tmp"/*/README.txt | tr -d '\r' | grep -qF 'make windows DEBIAN_SOURCES=..' ||
  fail "the source archive's README.txt does not tell the build with no network"
program_files=$(tar -tzf "$tmp"/*/nadarimu-*.tar.gz)
grep -q '/packaging/windows/make-msi.sh$' <<<"$program_files" || fail "the program's source lacks the packaging scripts"
echo "Windows notices: ok"
