#!/usr/bin/env bash
# The Debian package as a user gets it: made by cpack from the Linux build, checked by the
# validators, installed into a clean root of the host's own Debian release (the one it was built
# for) with its declared dependencies only, run there on the session's X server, and purged.
# Usage (inside scripts/xsession.sh, as root): deb.sh BUILD_DIR VERSION PATH/TO/label_fit
#
# The clean root comes from debootstrap (minbase) and Debian's archive, with the mirror that
# the host's apt uses; the downloaded base system and packages are kept in
# $KOLORWART_TEST_CACHE (default /var/tmp/kolorwart-test-cache) for the next run. When the
# archive cannot be reached, the root is an overlay on the host's own root instead, and the
# test says so.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/../e2e/lib.sh"
build=$1
version=$2
label_fit=$3
cache=${KOLORWART_TEST_CACHE:-/var/tmp/kolorwart-test-cache}
[ "$(id -u)" = 0 ] || fail "the package test needs root (debootstrap, chroot, mount)"
work=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-deb.XXXXXX")
root=$work/root
mounts=()

# Unmounts what the test mounted, last first, then removes its files without crossing into a
# mount that might be left.
teardown() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null || true
  done
  rm -rf --one-file-system "$work"
}
add_cleanup teardown

# bind FROM TO: mounts FROM at TO inside the root.
bind() {
  mkdir -p "$root$2"
  mount --bind "$1" "$root$2"
  mounts+=("$root$2")
}

in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

echo "cpack makes kolorwart_${version}_amd64.deb"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/out/kolorwart_${version}_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work/out")"

echo "it installs exactly the program, its desktop entry, icons, metadata, manual and documents"
expected="/usr/bin/kolorwart
/usr/share/applications/kolorwart.desktop
/usr/share/doc/kolorwart/changelog.gz
/usr/share/doc/kolorwart/copyright
/usr/share/icons/hicolor/16x16/apps/kolorwart.png
/usr/share/icons/hicolor/256x256/apps/kolorwart.png
/usr/share/icons/hicolor/32x32/apps/kolorwart.png
/usr/share/icons/hicolor/48x48/apps/kolorwart.png
/usr/share/man/man1/kolorwart.1.gz
/usr/share/metainfo/$(cd "$build/packaging" && ls ./*.metainfo.xml | cut -c3-)"
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's#^\./#/#' | sort)
[ "$files" = "$expected" ] || fail "files in the package:
$(diff <(echo "$expected") <(echo "$files") || true)"
mkdir "$work/x"
dpkg-deb -x "$deb" "$work/x"
for side in 16 32 48 256; do
  size=$(file -b "$work/x/usr/share/icons/hicolor/${side}x$side/apps/kolorwart.png")
  [[ $size == *"$side x $side"* ]] || fail "the ${side}x$side icon is $size"
done

echo "it depends on its libraries and its font, recommends the Wayland platform plugin, and"
echo "names nothing the tests alone need"
depends=$(dpkg-deb -f "$deb" Depends)
# field | package | named (yes/no)
while IFS='|' read -r field package named; do
  value=$(dpkg-deb -f "$deb" "$field")
  found=no
  [[ ", $value," == *", $package"[\ ,]* ]] && found=yes
  [ "$found" = "$named" ] || fail "$field $([ "$named" = yes ] && echo lacks || echo names) $package: $value"
done <<'TABLE'
Depends|libqt6widgets6|yes
Depends|libx11-6|yes
Depends|libxtst6|yes
Depends|fonts-liberation2|yes
Depends|qt6-wayland|no
Recommends|qt6-wayland|yes
Depends|xvfb|no
Depends|openbox|no
Depends|tint2|no
Depends|xdotool|no
Depends|x11-apps|no
Depends|wine|no
Depends|googletest|no
Depends|libgtest-dev|no
TABLE

echo "desktop-file-validate, appstreamcli and lintian find no error"
desktop-file-validate "$work/x/usr/share/applications/kolorwart.desktop" ||
  fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$work/x/usr/share/metainfo/"*.metainfo.xml ||
  fail "appstreamcli rejects the metadata"
lintian_status=0
lintian --display-info --fail-on error "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v 'root privileges' "$work/lintian.log" || true
[ "$lintian_status" = 0 ] || fail "lintian reports errors (status $lintian_status)"
# The program is built with the distribution's hardening (cmake/Hardening.cmake).
! grep -q ' hardening-' "$work/lintian.log" || fail "lintian finds hardening missing"
zcat "$work/x/usr/share/man/man1/kolorwart.1.gz" | man --warnings -l - 2>&1 >/dev/null |
  tee "$work/man.log"
[ ! -s "$work/man.log" ] || fail "man warns about the manual page"

suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "a clean Debian $suite root"
mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
  2>/dev/null | grep -oE 'https?://[^ ]*/debian/?( |$)' | head -1 | tr -d ' ' || true)
mirror=${mirror:-http://deb.debian.org/debian}
archives=$cache/archives-$suite
mkdir -p "$archives" "$root"
base=$cache/$suite-minbase.tgz
if [ ! -s "$base" ]; then
  timeout 900 debootstrap --variant=minbase --make-tarball="$base.$$" "$suite" "$work/mk" \
    "$mirror" >"$work/debootstrap.log" 2>&1 && mv "$base.$$" "$base" || rm -f "$base.$$"
fi
if [ -s "$base" ] &&
  timeout 600 debootstrap --variant=minbase --unpack-tarball="$base" "$suite" "$root" "$mirror" \
    >>"$work/debootstrap.log" 2>&1 && chroot "$root" true; then
  clean_root=debootstrap
else
  # No archive: the root is the host's own root seen through an overlay, with every package
  # the host has. That still shows the installation, the run and the purge, not that the
  # dependencies are complete.
  echo "debootstrap could not make the root from $mirror; using an overlay on the host's root:"
  tail -3 "$work/debootstrap.log"
  rm -rf --one-file-system "$root"
  mkdir -p "$root" "$work/upper" "$work/overlay-work"
  mount -t overlay overlay -o "lowerdir=/,upperdir=$work/upper,workdir=$work/overlay-work" "$root"
  mounts+=("$root")
  clean_root=overlay
fi
mount -t proc proc "$root/proc" && mounts+=("$root/proc")
mount -t sysfs sysfs "$root/sys" && mounts+=("$root/sys")
bind /dev /dev
bind /dev/pts /dev/pts
bind /tmp/.X11-unix /tmp/.X11-unix
# Packages downloaded by an earlier run (copied, so that runs side by side do not share apt's lock).
[ "$clean_root" = overlay ] || cp -n "$archives/"*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"

echo "apt-get installs the package with its declared dependencies only ($clean_root root)"
if [ "$clean_root" = debootstrap ]; then
  in_root apt-get update -qq >"$work/apt.log" 2>&1 || fail "apt-get update: $(cat "$work/apt.log")"
fi
# First what the package declares it needs, so that the root can be listed before and after
# the package itself.
in_root apt-get satisfy -y -q --no-install-recommends "$depends" >>"$work/apt.log" 2>&1 ||
  fail "apt-get satisfy '$depends': $(tail -20 "$work/apt.log")"
# Every file of the root but the homes, temporary files and the package system's own records.
root_files() {
  in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
    -o -path /root -o -path /home -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache \
    -o -path /var/log \) -prune -o -print | sort
}
root_files >"$work/before"
in_root apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" \
  >>"$work/apt.log" 2>&1 || fail "apt-get install: $(tail -20 "$work/apt.log")"
[ "$clean_root" = overlay ] || cp -n "$root/var/cache/apt/archives/"*.deb "$archives/" 2>/dev/null || true
in_root sh -c 'command -v kolorwart' | grep -qx /usr/bin/kolorwart || fail "no kolorwart on PATH"

echo "kolorwart from the root opens its window on the session's X server and captures"
start xlogo -bg '#2040a0' -fg '#ffffff' -geometry 160x160+700+300 -title blue-logo
blue=$(window_named blue-logo) || fail "xlogo did not open"
read -r bx by < <(window_origin "$blue")
rm -f "$root/root/myfile.bmp"
start chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" \
  DBUS_SESSION_BUS_ADDRESS=disabled: kolorwart
program_pid=$last_pid
main=$(window_named 'Kolorwart ver. 0.9b' 30) || fail "the window did not open"
xdotool mousemove $((bx + 5)) $((by + 80))
xdotool windowactivate --sync "$main" key Return
wait_for_pixel "$root/root/myfile.bmp" 2040a0 ||
  fail "the dump holds '$(bmp_pixel "$root/root/myfile.bmp")' after Enter on blue"
xdotool windowactivate --sync "$main" key alt+F4
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
wait "$program_pid" || fail "kolorwart exited with status $?"

echo "apt-get purge leaves no file of the package"
in_root apt-get purge -y -q kolorwart >>"$work/apt.log" 2>&1 ||
  fail "apt-get purge: $(tail -20 "$work/apt.log")"
root_files >"$work/after"
left=$(comm -13 "$work/before" "$work/after")
[ -z "$left" ] || fail "left after purge: $left"

echo "without the Liberation fonts, the point's label still ends before the swatch (label_fit)"
# (On Debian 13 fonts-liberation2 only leads to fonts-liberation, which holds the fonts.)
in_root apt-get purge -y -q fonts-liberation2 fonts-liberation >>"$work/apt.log" 2>&1 ||
  fail "apt-get purge fonts-liberation2 fonts-liberation: $(tail -20 "$work/apt.log")"
cp "$label_fit" "$root/tmp/label_fit"
in_root /tmp/label_fit || fail "the label does not fit with the fonts left in the root"
echo "PASS ($clean_root root)"
