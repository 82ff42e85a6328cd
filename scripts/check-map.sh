#!/usr/bin/env bash
# check-map.sh [SOURCE_DIR]: fails when a unit of the program has no line in docs/map.md, or a
# line of its unit table names a unit that has no file. A unit is a source file's name under
# records/, datafile/, window/, desktop/ and app/ without .h, .cpp and a twin's _unix or _win.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
map=docs/map.md

units=$(find records datafile window desktop app \( -name '*.cpp' -o -name '*.h' \) -printf '%f\n' |
        sed -E 's/\.(h|cpp)$//; s/_(unix|win)$//' | sort -u)
[ -n "$units" ] || { echo "no source files found in $PWD" >&2; exit 1; }
# The first cell of each table row: `A`, `B` names units; `folder/` rows are the libraries'.
named=$(grep -E '^\| `' "$map" | cut -d'|' -f2 | grep -oE '`[^`]+`' | tr -d '`' | grep -v '/$' | sort -u)

missing=$(comm -23 <(echo "$units") <(echo "$named"))
stale=$(comm -13 <(echo "$units") <(echo "$named"))
[ -z "$missing" ] || echo "units without a line in $map: $(echo $missing)" >&2
[ -z "$stale" ] || echo "lines of $map that name no source file: $(echo $stale)" >&2
[ -z "$missing$stale" ] || exit 1
echo "map: every unit has its line"
