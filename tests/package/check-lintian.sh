#!/usr/bin/env bash
# Debian's own checks on the .deb: any error or warning fails.
set -euo pipefail
out=${1:?usage: check-lintian.sh PACKAGE_DIR}
command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (make deps-test installs it)" >&2; exit 1; }
deb=$(ls "$out"/nadarimu_*.deb)
# Informational tags are shown; errors and warnings fail, by lintian's exit status and by the report.
status=0
report=$(lintian --display-info --tag-display-limit 0 --fail-on error,warning "$deb" 2>&1) || status=$?
echo "$report"
if [ "$status" -ne 0 ] || grep -qE '^[EW]: ' <<<"$report"; then
  echo "FAIL: lintian reports errors or warnings (exit status $status)" >&2
  exit 1
fi
echo "lintian: no errors or warnings"
