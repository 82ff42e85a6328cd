#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM.exe [ARGS...]: runs a Windows program under Wine as a Japanese
# Windows would: the Japanese locale, a private Wine prefix in PREFIX made on first use, and
# drive A: on the folder PREFIX/drive-a (or $NADARIMU_DRIVE_A; "none" for no drive A:).
# Used as the cross build's emulator (the icon tool, the unit tests) and by the Wine sessions.
set -euo pipefail
prefix=${1:?usage: wine-run.sh PREFIX PROGRAM.exe [ARGS...]}
shift
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)

# Wine takes its code page from the Unix locale. The Japanese one is made in a folder of its
# own, so that nothing is written into the machine's locales.
locales=$prefix/locales
export WINEPREFIX=$prefix/wine WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
# No Mono or Gecko: their installers would ask through a dialog.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
(
  # Several tests start at once: one of them makes the prefix, the others wait for it.
  flock 9
  if ! [ -e "$locales/ja_JP.UTF-8" ] && ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
    mkdir -p "$locales"
    localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8" 2>/dev/null || [ -e "$locales/ja_JP.UTF-8" ]
  fi
  if ! [ -f "$prefix/.ready" ]; then
    rm -rf "$WINEPREFIX"
    LOCPATH=$locales LANG=ja_JP.UTF-8 wineboot -i >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.ready"
  fi
  drive_a=${NADARIMU_DRIVE_A:-$prefix/drive-a}
  link=$WINEPREFIX/dosdevices/a:
  current=$(readlink "$link" 2>/dev/null || echo none)
  if [ "$current" != "$drive_a" ]; then
    # Wine keeps a drive's type while its server runs: a drive A: taken away would still be
    # there for the next program. The server ends once its last program has.
    wineserver -w
    rm -f "$link"
    if [ "$drive_a" != none ]; then
      mkdir -p "$drive_a"
      ln -s "$drive_a" "$link"
    fi
  fi
) 9>"$prefix/.lock"
# Wine keeps Linux's QT_ variables from Windows programs, and hands on WINEQT_ ones as QT_ ones.
# Qt's messages and the tests' log go to the console rather than to the debugger.
export WINEQT_FORCE_STDERR_LOGGING=1
while IFS= read -r name; do
  export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)

# Wine's own background programs (its server, services, devices) outlive the program that
# starts them and keep its output open, so whoever reads that output to its end (CTest, ninja)
# would wait for them. Into a pipe, the output goes through a file instead; else (a terminal, a
# log file) the program takes this process's place, so that its number is the program's.
if [ -p /dev/stdout ] || [ -p /dev/stderr ]; then
  output=$(mktemp)
  trap 'rm -f "$output"' EXIT
  rc=0
  wine "$@" </dev/null >"$output" 2>&1 || rc=$?
  cat "$output"
  exit $rc
fi
exec wine "$@"
