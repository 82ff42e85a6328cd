#!/usr/bin/env bash
# The software-centre entry as installed by the .deb: AppStream's validator reports nothing,
# not even a warning.
set -euo pipefail
out=${1:?usage: check-appstream.sh PACKAGE_DIR}
root=$out/root
command -v appstreamcli >/dev/null || { echo "FAIL: appstreamcli is not installed (make deps-test installs it)" >&2; exit 1; }
metainfo=$root/usr/share/metainfo/org.example.nadarimu.metainfo.xml
# --no-net: the screenshot's address is not fetched; the tests run without network.
appstreamcli validate --no-net --strict --explain "$metainfo"
# The tree check also finds the desktop entry the metainfo launches and matches the file name to the id.
appstreamcli validate-tree --no-net --strict --explain "$root"
grep -qx '  <launchable type="desktop-id">nadarimu.desktop</launchable>' "$metainfo" \
  || { echo "FAIL: the metainfo does not launch nadarimu.desktop" >&2; exit 1; }
echo "appstream: ok"
