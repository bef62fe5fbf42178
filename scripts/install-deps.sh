#!/usr/bin/env bash
# Installs the Debian packages Kolorwart needs that are missing. Run as root.
#   scripts/install-deps.sh run    to build and run the program
#   scripts/install-deps.sh test   to build it and run every test (the default), the Windows
#                                  build under wine included
#   scripts/install-deps.sh bench  to run the benchmarks
#   scripts/install-deps.sh package  to make the release packages (scripts/package.sh)
set -euo pipefail

# Some packages are named differently by release: the wlroots protocol definitions left
# librust-wayland-protocols-dev for librust-wayland-protocols-wlr-dev in Debian 13, where the
# Liberation fonts 2 are fonts-liberation (fonts-liberation2 only leads there) and KWin is
# KWin 6, which needs none of the Qt 5 QML modules that KWin 5.27's dialogs do.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case $release in
  bookworm)
    wlr_protocols=librust-wayland-protocols-dev liberation=fonts-liberation2
    kwin_qml=(qml-module-org-kde-kirigami2 qml-module-qtquick-controls2 qml-module-qtquick-layouts) ;;
  *) wlr_protocols=librust-wayland-protocols-wlr-dev liberation=fonts-liberation kwin_qml=() ;;
esac

build=(g++ cmake ninja-build pkgconf qt6-base-dev qt6-qpa-plugins libgl-dev
  libx11-dev libx11-xcb-dev libxcb1-dev libxtst-dev libxrandr-dev libxinerama-dev fonts-dejavu-core "$liberation")
# The desktop portal platform (GNOME, KDE on Wayland): PipeWire for the screen.
build+=(libpipewire-0.3-dev)
session=(xvfb openbox tint2 x11-utils x11-xserver-utils)
tests=(libgtest-dev googletest libbenchmark-dev xdotool x11-apps x11-xserver-utils netpbm
  tk dbus-daemon dbus-bin python3-dbus haskell-status-notifier-item-utils)
# Screen readers' view: the accessibility bus and its Python client.
tests+=(at-spi2-core python3-pyatspi)
# Headless GNOME with the real desktop portal, for the portal platform's tests and benchmark.
gnome=(mutter pipewire wireplumber xdg-desktop-portal xdg-desktop-portal-gnome qt6-wayland wev
  dbus dbus-bin python3-dbus)
# Headless KDE Plasma (KWin 5.27 on Debian 12) with the portal's KDE backend, for the portal
# platform's KDE test (tests/portal/kde.sh).
kde=(kwin-wayland xdg-desktop-portal-kde plasma-workspace "${kwin_qml[@]}")
windows=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 fonts-wine)
# The Wayland platform (its protocol definitions, Qt's Wayland plugin), and its tests on a real
# headless sway with Wayland clients (wev counts clicks, wtype types keys, grim reads pixels,
# swaybg shows the pattern pictures).
wayland=(libwayland-dev wayland-protocols "$wlr_protocols" qt6-wayland)
wayland_tests=(sway swaybg wev wtype grim wayvnc python3 strace)
# The release packages, and the tools that check them in a clean Debian root.
package=(dpkg-dev g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64)
package_tests=(lintian debootstrap desktop-file-utils appstream man-db file unzip)

case "${1:-test}" in
  run) wanted=("${build[@]}" "${session[@]}") ;;
  test) wanted=("${build[@]}" "${session[@]}" "${tests[@]}" "${gnome[@]}" "${windows[@]}"
    "${package[@]}" "${package_tests[@]}") ;;
  package) wanted=("${build[@]}" "${package[@]}") ;;
  bench) wanted=("${build[@]}" "${session[@]}" "${tests[@]}" "${gnome[@]}" python3
    "${windows[@]:0:2}") ;;
  *) echo "usage: $0 [run|test|bench|package]" >&2; exit 2 ;;
esac
wanted+=("${wayland[@]}")
case "${1:-test}" in test | bench) wanted+=("${wayland_tests[@]}") ;; esac
case "${1:-test}" in test) wanted+=("${kde[@]}") ;; esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing; install them as root: ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
