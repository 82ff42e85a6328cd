#!/usr/bin/env bash
# make-msi.sh makes a whole installer or fails, saying why, and leaves no broken one behind:
# each row runs it one way and checks its status, its message and the file it left.
# Usage: check-make-msi.sh FOLDER ICON.ico VERSION
set -euo pipefail
folder=${1:?usage: check-make-msi.sh FOLDER ICON.ico VERSION}
icon=${2:?} version=${3:?}
here=$(cd "$(dirname "$0")" && pwd)
make_msi=$here/../../packaging/windows/make-msi.sh
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
files=$(find "$folder" -type f | wc -l)

# A wixl that says it succeeded but wrote a database with nothing in it, as wixl did when told
# a relative output path from another folder.
mkdir -p "$tmp/fake-bin"
cat >"$tmp/fake-bin/wixl" <<'FAKE'
#!/usr/bin/env bash
while [ $# -gt 1 ] && [ "$1" != -o ]; do shift; done
msibuild "$2" -s "empty" "nobody" 1033 '{00000000-0000-0000-0000-000000000000}'
FAKE
chmod +x "$tmp/fake-bin/wixl"

# row | run in | output path | PATH first | exits 0 | words of the message
rows=(
  'relative output path|run|out/relative.msi||yes|'
  'absolute output path|run|TMP/absolute.msi||yes|'
  'output folder missing|run|no-such-folder/x.msi||no|no folder no-such-folder'
  'wixl writes an empty database|run|empty.msi|TMP/fake-bin|no|the installer lists 0 files'
)
for row in "${rows[@]}"; do
  IFS='|' read -r name cwd out path ok words <<<"$row"
  mkdir -p "$tmp/$cwd/out"
  out=${out//TMP/$tmp} path=${path//TMP/$tmp}
  rc=0
  (cd "$tmp/$cwd" && PATH=${path:+$path:}$PATH bash "$make_msi" "$folder" "$version" "$icon" "$out") >"$tmp/log" 2>&1 || rc=$?
  case $out in /*) made=$out ;; *) made=$tmp/$cwd/$out ;; esac
  if [ "$ok" = yes ]; then
    [ "$rc" = 0 ] || { cat "$tmp/log" >&2; fail "$name: make-msi.sh ended with $rc"; }
    listed=$(msiinfo export "$made" File 2>/dev/null | tail -n +4 | grep -c . || true)
    [ "$listed" = "$files" ] || fail "$name: the installer lists $listed files of $files"
  else
    [ "$rc" != 0 ] || fail "$name: make-msi.sh ended with 0"
    [ ! -e "$made" ] || fail "$name: a broken $made was left"
    grep -qF "$words" "$tmp/log" || { cat "$tmp/log" >&2; fail "$name: the message does not say '$words'"; }
  fi
  echo "ok: $name"
done
echo "make-msi: ok"
