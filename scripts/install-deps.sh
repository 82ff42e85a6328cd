#!/usr/bin/env bash
# install-deps.sh run|package|windows|test: installs the Debian packages that are missing.
#   run      what building and running the program needs
#   package  that, and what making the .deb needs
#   windows  that, and what cross-building Qt and the program for Windows and running them under Wine need
#   test     all of that, and what the tests, the fuzzer, the benchmarks and the package checks add
set -euo pipefail

set_name=${1:-run}

# Building and running.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n fonts-ipafont-gothic fonts-noto-cjk
  # the X11 key event's layout, read before the input method gets the key
  libxcb1-dev
  # a screen reader's words and sentences (ICU's break iterators), and a check box's partial
  # state told on the AT-SPI bus through Qt's private bridge headers
  libicu-dev qt6-base-private-dev
  # the data file's encoding
  libuchardet-dev
)

# Making the .deb: dpkg-shlibdeps finds the libraries' packages, and needs file.
package_packages=(dpkg-dev file)

# The Windows build: the mingw compiler, Qt's source through apt-get source (dpkg-dev, xz),
# Wine to run the icon tool and the tests, zip and wixl (with msibuild of msitools) for the zip and
# the installer, and a Japanese locale for Wine.
windows_packages=(g++-mingw-w64-x86-64-posix wine wine64 zip xz-utils locales wixl msitools)

# Testing adds these. Add a package that a test needs here, not above.
test_packages=(
  # fuzzing (libFuzzer and its sanitizer runtimes)
  clang-14 libclang-rt-14-dev
  # the layout check of make test
  clang-format-14
  # benchmarks
  libbenchmark-dev libxcb-damage0-dev
  # the real program under Xvfb, fault tests
  xvfb xauth xdotool x11-utils imagemagick strace util-linux
  # ACLs and extended attributes that the save must keep
  acl attr
  # Japanese input through real input methods, run as an unprivileged user with its own D-Bus
  ibus ibus-mozc mozc-server mozc-data fcitx5 fcitx5-mozc fcitx5-frontend-qt6 dbus-daemon dbus-bin
  # pasting into the real window
  xclip
  # the checks on what the .deb installs
  lintian appstream desktop-file-utils
  # the icons: the SVG drawn at each size against the PNGs; the Windows program's icon and
  # manifest read back out of the .exe
  librsvg2-bin icoutils
  # the Windows package's source archive opened, the installer's shortcut read
  unzip python3
  # the screen reader session: Orca on a private AT-SPI bus; Qt's accessibility switched
  # on without a screen reader in the unit tests (qt6-base-private-dev, in the run set)
  orca at-spi2-core dbus python3-pyatspi
  # the look tests again under ja_JP.UTF-8, as a Japanese user runs the program
  locales
  # the window under a dark desktop theme, which GTK hands to Qt
  qt6-gtk-platformtheme
  # the spreadsheet commands of docs/encodings.md, run headless (tests/calc-roundtrip.sh)
  libreoffice-calc-nogui
)

case $set_name in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  windows) packages=("${run_packages[@]}" "${package_packages[@]}" "${windows_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${windows_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|package|windows|test" >&2; exit 2 ;;
esac

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# The test set's Japanese locale, made once the locales package is there.
generate_locale() {
  [ "$set_name" = test ] || return 0
  locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8' && return 0
  echo "Generating the ja_JP.UTF-8 locale"
  "${sudo[@]}" localedef -i ja_JP -c -f UTF-8 -A /usr/share/locale/locale.alias ja_JP.UTF-8
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  generate_locale
  exit 0
fi

echo "Installing: ${missing[*]}"
# Other apt runs on this machine may hold the dpkg lock for a while: wait for it.
apt=(apt-get -o DPkg::Lock::Timeout=600)

# That timeout does not cover the lock on the package lists, which apt-get update gives up
# on at once: retry while another run holds it, for up to ten minutes.
update_lists() {
  local err
  for _ in $(seq 60); do
    if err=$("${sudo[@]}" "${apt[@]}" update -qq 2>&1); then
      [ -z "$err" ] || echo "$err"
      return 0
    fi
    echo "$err" >&2
    grep -q 'Could not get lock' <<<"$err" || return 1
    echo "Another apt run holds the package lists; trying again in 10 s." >&2
    sleep 10
  done
  return 1
}
update_lists
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
generate_locale
