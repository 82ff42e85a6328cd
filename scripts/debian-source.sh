#!/usr/bin/env bash
# debian-source.sh PACKAGE VERSION FOLDER [--unpack]: puts Debian's source package PACKAGE of
# VERSION (its .dsc and the tarballs it names) into FOLDER, and with --unpack unpacks it there
# with Debian's patches (dpkg-source -x), printing the unpacked folder.
#
# From $NADARIMU_DEBIAN_SOURCES when that is set (a folder holding the .dsc, as the Windows
# package's source archive does), with no network; otherwise with apt-get source, through a
# deb-src entry for each of this machine's Debian entries in a private apt state, so that
# neither the machine's sources nor its package lists change.
set -euo pipefail
package=${1:?usage: debian-source.sh PACKAGE VERSION FOLDER [--unpack]}
version=${2:?} folder=${3:?} unpack=${4:-}
fail() { echo "debian-source: $*" >&2; exit 1; }
mkdir -p "$folder"
folder=$(cd "$folder" && pwd -P)
dsc_name=${package}_${version#*:}.dsc

# The files a .dsc names, by its Files: field.
named_by() { sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* \(.*\)/\1/p' "$1"; }

if [ -n "${NADARIMU_DEBIAN_SOURCES:-}" ]; then
  from=$NADARIMU_DEBIAN_SOURCES
  [ -f "$from/$dsc_name" ] || fail "no $dsc_name in $from (NADARIMU_DEBIAN_SOURCES): the source archive holds the versions it was built with"
  files=("$dsc_name")
  while IFS= read -r name; do files+=("$name"); done < <(named_by "$from/$dsc_name")
  for name in "${files[@]}"; do
    [ -f "$from/$name" ] || fail "$from/$dsc_name names $name, which is not beside it"
    [ "$from/$name" -ef "$folder/$name" ] || cp "$from/$name" "$folder/"
  done
else
  state=$(mktemp -d)
  trap 'rm -rf "$state"' EXIT
  mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/parts"
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v codename="$codename" '
      function flush() {
        if (types ~ /(^|[ \t])deb([ \t]|$)/ && suites ~ ("(^|[ \t])" codename "([ \t-]|$)"))
          printf "%s%s\n", "Types: deb-src\n", body
        types = ""; suites = ""; body = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^Types:/ { types = $0; next }
      /^Suites:/ { suites = $0 }
      { body = body $0 "\n" }
      END { flush() }
    ' "$f"
  done >"$state/parts/deb-src.sources"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v codename="$codename" '
      $1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ ("^" codename "(-|$)")) { $1 = "deb-src"; print; next } }
    ' "$f"
  done >"$state/deb-src.list"
  [ -s "$state/parts/deb-src.sources" ] || [ -s "$state/deb-src.list" ] ||
    fail "no Debian entry for '$codename' in this machine's apt sources"
  apt_private=(
    -o Dir::Etc::SourceList="$state/deb-src.list" -o Dir::Etc::SourceParts="$state/parts"
    -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache" -o Debug::NoLocking=1
  )
  # apt's download user cannot enter a private folder under root's home.
  [ "$(id -u)" -ne 0 ] || apt_private+=(-o APT::Sandbox::User=root)
  offline="with no network, give the folder of the source archive: make windows DEBIAN_SOURCES=FOLDER"
  apt-get "${apt_private[@]}" update -qq >&2 || fail "apt-get update failed ($offline)"
  (cd "$folder" && apt-get "${apt_private[@]}" source -qq --download-only "$package=$version" >&2) ||
    fail "apt-get source $package=$version failed ($offline)"
fi

[ -f "$folder/$dsc_name" ] || fail "no $dsc_name after fetching it"
# The checksums the .dsc gives, for the files however they came.
(cd "$folder" && sed -n '/^Checksums-Sha256:/,/^[^ C]/s/^ \([0-9a-f]\{64\}\) [0-9]* \(.*\)/\1  \2/p' "$dsc_name" | sha256sum -c --quiet >&2) ||
  fail "the files of $dsc_name do not match its checksums"
[ "$unpack" = --unpack ] || exit 0
upstream=${version#*:}
upstream=${upstream%-*}
tree=$folder/$package-$upstream
rm -rf "$tree"
dpkg-source --no-check -x "$folder/$dsc_name" "$tree" >&2 || fail "dpkg-source could not unpack $dsc_name"
echo "$tree"
