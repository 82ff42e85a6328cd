#!/usr/bin/env bash
# translations-source.sh: keeps Debian's source package of the Qt translations that the
# Windows package ships (qtbase_ja.qm of qt6-translations-l10n) in the user's cache folder,
# once per version, for the package's source archive. Prints the folder, and nothing else.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
base=${XDG_CACHE_HOME:-$HOME/.cache}/nadarimu
mkdir -p "$base"
base=$(cd "$base" && pwd -P)
version=$(dpkg-query -W -f='${Version}' qt6-translations-l10n) ||
  { echo "translations-source: qt6-translations-l10n is not installed (make deps)" >&2; exit 1; }
folder=$base/qt6-translations-source-$(printf '%s' "$version" | tr -c 'A-Za-z0-9._-' '_')
exec 9>"$base/translations-source.lock"
flock 9
if ! [ -f "$folder/.complete" ]; then
  rm -rf "$folder"
  bash "$here/debian-source.sh" qt6-translations "$version" "$folder"
  touch "$folder/.complete"
fi
echo "$folder"
