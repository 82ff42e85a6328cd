#!/usr/bin/env bash
# calc-roundtrip.sh TST_UNTOUCHEDFIELDS: the spreadsheet commands of docs/encodings.md, run with
# headless LibreOffice Calc both ways on a data file: opened with its columns as text, then saved
# as Shift_JIS, UTF-8 and UTF-16 tab-separated text. Each saved file must keep 0401, 12/3, 01
# and " 4 " as they were, and keep every text through one registration (tst_untouchedfields).
set -euo pipefail
test_program=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/nadarimu-calc.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home # LibreOffice's profile and lock, away from the user's
mkdir -p "$HOME" "$work/calc"
profile=-env:UserInstallation=file://$work/profile

# The commands as the documentation gives them, the file name aside.
open_as_text='Text - txt - csv (StarCalc):44,34,64,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2'
save_shift_jis='csv:Text - txt - csv (StarCalc):44,34,64'
save_utf8='csv:Text - txt - csv (StarCalc):44,34,76'
save_utf16_tabs='txt:Text - txt - csv (StarCalc):9,34,65535'

# Eight records: tab-separated, a line is one field, and they still make two.
printf '"%s",%s,"%s",%s,%s,%s,%s\r\n' 山田太郎 01 0401 ' 4 ' 1 0 0  髙橋①子 3 12/3 13 0 0 1  '佐藤 花子' 2 1130 26 0 1 0 \
  鈴木一郎 4 '' 47 1 1 1  田中 2 0505 1 0 0 0  中村 3 0606 2 1 1 0  小林 4 0707 3 0 0 1  加藤 2 0808 4 1 0 1 |
  iconv -f UTF-8 -t CP932 >"$work/カロメス.txt"

calc() { soffice --headless "$profile" "$@" >"$work/soffice.log" 2>&1 || { cat "$work/soffice.log"; exit 1; }; }
calc --convert-to ods --infilter="$open_as_text" --outdir "$work/ods" "$work/カロメス.txt"
sheet=$work/ods/カロメス.ods
[ -s "$sheet" ] || { echo "Calc made no sheet"; cat "$work/soffice.log"; exit 1; }
calc --convert-to "$save_shift_jis" --outdir "$work/sjis" "$sheet"
calc --convert-to "$save_utf8" --outdir "$work/utf8" "$sheet"
calc --convert-to "$save_utf16_tabs" --outdir "$work/utf16" "$sheet"
cp "$work/sjis/カロメス.csv" "$work/calc/shift_jis.csv"
cp "$work/utf8/カロメス.csv" "$work/calc/utf8.csv"
cp "$work/utf16/カロメス.txt" "$work/calc/utf16-tabs.txt"

status=0
for file in shift_jis.csv:CP932 utf8.csv:UTF-8 utf16-tabs.txt:UTF-16; do
  name=${file%%:*}
  text=$(iconv -f "${file#*:}" -t UTF-8 "$work/calc/$name")
  for kept in 0401 12/3 01 ' 4 ' 髙橋①子; do
    if ! grep -qF -- "$kept" <<<"$text"; then
      echo "FAIL: $name lost '$kept':"
      printf '%s\n' "$text"
      status=1
    fi
  done
done

NADARIMU_CALC_FILES=$work/calc "$test_program" || status=1
exit $status
