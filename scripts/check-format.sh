#!/usr/bin/env bash
# check-format.sh [SOURCE_DIR]: fails when a file of the program or of its tests is not laid
# out as .clang-format says. Hand-laid test tables sit between // clang-format off and on.
# Exit 77 (a skip for CTest) when clang-format-14 is not installed (make deps-test installs it).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
command -v clang-format-14 >/dev/null || { echo "SKIPPED: clang-format-14 is not installed"; exit 77; }

files=()
while IFS= read -r -d '' f; do
  files+=("$f")
done < <(find records datafile window desktop app tests \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "no source files found in $PWD" >&2; exit 1; }

if clang-format-14 --dry-run --Werror "${files[@]}"; then
  echo "format: ok"
else
  echo "Not laid out as .clang-format says; run: clang-format-14 -i FILE (tables: // clang-format off/on)" >&2
  exit 1
fi
