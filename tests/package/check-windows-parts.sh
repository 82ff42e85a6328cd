#!/usr/bin/env bash
# Every third-party part that the Windows folder ships, as a file or linked into one, has its
# licence texts in the folder, and SOURCE-OFFER.txt and the exe's version information name it.
#  - every .exe, .dll and .qm belongs to a part of the table below;
#  - every DLL that one of them imports (objdump -p) is in the folder, or a part of Windows (one
#    that mingw-w64 has an import library for, or an API set);
#  - a library linked in statically is found by a string it holds (strings), as uchardet is in
#    nadarimu.exe, and needs its licence as well.
# Prints the parts it found in each file. Usage: check-windows-parts.sh FOLDER
set -euo pipefail
folder=${1:?usage: check-windows-parts.sh FOLDER}
fail() { echo "FAIL: $*" >&2; exit 1; }
objdump=$(command -v x86_64-w64-mingw32-objdump) || fail "x86_64-w64-mingw32-objdump is not installed"
command -v wrestool >/dev/null || fail "wrestool is not installed (make deps-test installs it)"
system_libs=/usr/x86_64-w64-mingw32/lib

# part | the files it is (shell patterns, from the folder) or "strings:" what a file holds when it
# is linked in | licence files in the folder, split by ";", each with ":text" that it must hold |
# what SOURCE-OFFER.txt names it by
parts=(
  'nadarimu|nadarimu.exe|LICENSE.txt:MIT License|MIT'
  'Qt|Qt6*.dll platforms/*.dll styles/*.dll|licenses/LGPL-3.0-only.txt;licenses/GPL-3.0-only.txt;licenses/qt6-base-copyright.txt|qt6-base'
  'Qt translations|*.qm|licenses/GPL-3.0-only.txt;licenses/qt6-translations-l10n-copyright.txt:Qt-1.0 exception|qtbase_ja.qm'
  'GCC runtime|libstdc++-6.dll libgcc_s_seh-1.dll|licenses/gcc-mingw-w64-x86-64-posix-runtime-copyright.txt:GCC RUNTIME LIBRARY EXCEPTION|libgcc_s_seh-1.dll'
  'winpthreads|libwinpthread-1.dll|licenses/mingw-w64-x86-64-dev-copyright.txt:Files: mingw-w64-libraries/winpthreads/|libwinpthread-1.dll'
  'uchardet|strings:nsUniversalDetector|licenses/uchardet-copyright.txt:MPL-1.1 or GPL-2+ or LGPL-2.1+;licenses/MPL-1.1.txt:MOZILLA PUBLIC LICENSE;licenses/GPL-2.txt:Version 2, June 1991;licenses/LGPL-2.1.txt:Version 2.1, February 1999|uchardet'
  'mingw-w64 start-up code|strings:Mingw-w64 runtime failure|licenses/mingw-w64-x86-64-dev-copyright.txt:Files: mingw-w64-crt/crt/*|mingw-w64'
  'FreeType (in Qt)|strings:FreeType|licenses/qt6-base-copyright.txt:Files: src/3rdparty/freetype/*|FreeType'
  'HarfBuzz (in Qt)|strings:HB_OPTIONS|licenses/qt6-base-copyright.txt:Files: src/3rdparty/harfbuzz-ng/*|HarfBuzz'
  'PCRE2 (in Qt)|strings:PCRE2|licenses/qt6-base-copyright.txt:Files: src/3rdparty/pcre2/src/*|PCRE2'
  'libpng (in Qt)|strings:libpng version|licenses/qt6-base-copyright.txt:Files: src/3rdparty/libpng/*|libpng'
  'zlib (in Qt)|strings:deflate 1.|licenses/qt6-base-copyright.txt:src/3rdparty/zlib/src/*|zlib'
)
field() { cut -d'|' -f"$1" <<<"$2"; }

offer=$(tail -c +4 "$folder/SOURCE-OFFER.txt" | tr -d '\r')
# check_part ROW FILE: the part's licences are there, with their texts, and the offer names it.
check_part() {
  local licence file text
  while IFS= read -r licence; do
    [ -n "$licence" ] || continue
    file=${licence%%:*}
    text=
    [ "$file" = "$licence" ] || text=${licence#*:}
    [ -f "$folder/$file" ] || fail "$2 holds $(field 1 "$1"), whose licence $file is not in the folder"
    [ -z "$text" ] || grep -qF -- "$text" "$folder/$file" || fail "$file does not hold \"$text\" ($(field 1 "$1") in $2)"
    grep -qF "${file//\//\\}" <<<"$offer" || [ "$file" = LICENSE.txt ] || fail "SOURCE-OFFER.txt does not name $file"
  done < <(field 3 "$1" | tr ';' '\n')
  grep -qF -- "$(field 4 "$1")" <<<"$offer" || fail "SOURCE-OFFER.txt does not name $(field 1 "$1") ($(field 4 "$1"))"
}

cd "$folder"
mapfile -t shipped < <(find . -type f \( -iname '*.exe' -o -iname '*.dll' -o -iname '*.qm' \) | sed 's,^\./,,' | sort)
[ ${#shipped[@]} -gt 0 ] || fail "no program files in $folder"
held=$(mktemp)
trap 'rm -f "$held"' EXIT
for file in "${shipped[@]}"; do
  strings -a "$file" >"$held"
  found=()
  for row in "${parts[@]}"; do
    what=$(field 2 "$row")
    if [[ $what == strings:* ]]; then
      case $file in *.qm) continue ;; esac
      grep -qF -- "${what#strings:}" "$held" || continue
    else
      matched=false
      for pattern in $what; do
        # shellcheck disable=SC2053
        [[ $file == $pattern ]] && matched=true
      done
      $matched || continue
    fi
    check_part "$row" "$file"
    found+=("$(field 1 "$row")")
  done
  [[ " ${found[*]} " != "  " ]] || fail "$file belongs to no part with a licence: add it to the table of $(basename "$0")"
  case $file in
    *.qm) imports=() ;;
    *) mapfile -t imports < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p') ;;
  esac
  for dll in "${imports[@]}"; do
    [ -n "$(find . -maxdepth 1 -iname "$dll")" ] && continue
    case $dll in api-ms-win-*) continue ;; esac # Windows' API sets, which its own DLLs serve
    base=$(tr 'A-Z' 'a-z' <<<"${dll%.*}")
    [ -f "$system_libs/lib$base.a" ] || fail "$file imports $dll, which is neither in the folder nor a part of Windows"
  done
  printf '%s: %s\n' "$file" "$(IFS=,; echo "${found[*]}" | sed 's/,/, /g')"
done

# The exe's version information (Explorer's properties) names what the exe holds besides its own code.
version_info=$(wrestool -x --raw -t16 nadarimu.exe | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -d '\0' || true)
for words in 'MIT License' uchardet 'MPL 1.1' Qt 'LGPL 3' mingw-w64 SOURCE-OFFER.txt; do
  grep -qF "$words" <<<"$version_info" || fail "the version information of nadarimu.exe does not name $words"
done
echo "Windows parts: ok"
