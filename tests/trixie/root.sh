#!/usr/bin/env bash
# Today's desktops in a Debian 13 (trixie) root: headless GNOME 48 (mutter) or KDE Plasma 6
# (KWin) with portal 1.20, PipeWire and WirePlumber, and the program built here on Debian 12
# run inside it (Qt keeps binary compatibility within Qt 6: a program built on 6.4 runs on the
# root's 6.8; the root has the libraries only, no compiler).
#   root.sh gnome|kde SCRIPT PROGRAM...     (as root)
# SCRIPT (a test of tests/portal or tests/trixie) runs in the root as an unprivileged user of
# its own, inside the desktop's session on a private bus, with the PROGRAMs (copied into the
# root) as its arguments. Exits with SCRIPT's status.
#   root.sh native SOURCE [NAMES]     (as root)
# The Debian 13 stage: the source tree SOURCE is built in the root with its own compiler and
# libraries (GCC 14, Qt 6.8), warning-free, and its unit, X11 and end-to-end tests and its
# Wayland tests (headless sway 1.10) run there, with package_deb checking the package made there in a clean Debian 13 root (or only the tests
# whose names match the regular expression NAMES). Exits with the tests' status.
# Then its unit, X11 and soak tests run again (NAMES choosing among them too) in a build under
# the sanitizers (the linux-asan preset), as on Debian 12, and the Windows build is made with the
# root's mingw-w64, warning-free.
#
# The root is made once by debootstrap (minbase) from the mirror the host's apt uses, with the
# packages of packages.txt, and kept in $KOLORWART_TEST_CACHE (default
# /var/tmp/kolorwart-test-cache) under a name made from that list. Each run works on an overlay
# of it, so the kept root never changes; /dev, /dev/pts, /proc, /sys, a fresh /dev/shm and /tmp are
# mounted into the overlay and unmounted at the end, whatever happens.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tests=$(cd "$here/.." && pwd)
desktop=$1
if [ "$desktop" = native ]; then
  source=$(cd "$2" && pwd)
  names=${3:-}
  set -- "$1" "$2"
else
  script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
fi
shift 2
[ "$(id -u)" = 0 ] || { echo "the Debian 13 stage needs root (debootstrap, chroot, mount)" >&2; exit 1; }
case $desktop in
  gnome) inside=portal/gnome-session-inside.sh ;;
  kde) inside=portal/kde-session-inside.sh ;;
  native) ;;
  *) echo "root.sh: gnome, kde or native, not '$desktop'" >&2; exit 2 ;;
esac
# The session's user is this run's own: made on the host (which reserves its uid there) and in
# the run's root with the same uid, so that ending its leftovers touches no other run's session
# (nor the host's GNOME tests).
cache=${KOLORWART_TEST_CACHE:-/var/tmp/kolorwart-test-cache}
key=$(grep -v '^#' "$here/packages.txt" | sha256sum | cut -c1-12)
kept=$cache/trixie-$key
mkdir -p "$cache"
# One making of the root at a time.
exec 8>"$cache/trixie-make.lock"
flock 8

work=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-trixie.XXXXXX")
mounts=()
# shellcheck source=tests/user-processes.sh
. "$tests/user-processes.sh"
# Ends whatever still runs as the session's user (it was started here), then unmounts what was
# mounted, last first, and removes the files without crossing into a mount left.
teardown() {
  local i
  remove_run_user
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null || true
  done
  rm -rf --one-file-system "$work" "$kept.new" 2>/dev/null || true
}
trap teardown EXIT
trap 'exit 130' INT TERM

# mount_in ROOT: /proc, /sys, /dev, /dev/pts, a fresh /dev/shm and a fresh /tmp inside ROOT.
mount_in() {
  mount -t proc proc "$1/proc" && mounts+=("$1/proc")
  mount -t sysfs sysfs "$1/sys" && mounts+=("$1/sys")
  mount --bind /dev "$1/dev" && mounts+=("$1/dev")
  mount --bind /dev/pts "$1/dev/pts" && mounts+=("$1/dev/pts")
  mount -t tmpfs -o mode=1777 tmpfs "$1/dev/shm" && mounts+=("$1/dev/shm")
  mount -t tmpfs -o mode=1777 tmpfs "$1/tmp" && mounts+=("$1/tmp")
}
unmount_all() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" || umount -l "${mounts[i]}"; done
  mounts=()
}

if [ ! -x "$kept/usr/bin/mutter" ]; then
  mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
    2>/dev/null | grep -oE 'https?://[^ ]*/debian/?( |$)' | head -1 | tr -d ' ' || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  echo "making the Debian 13 root from $mirror (kept as $kept)"
  rm -rf --one-file-system "$kept.new"
  start=$SECONDS
  timeout 900 debootstrap --variant=minbase trixie "$kept.new" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log" >&2; echo "debootstrap failed" >&2; exit 1; }
  echo "debootstrap: $((SECONDS - start)) s"
  mount_in "$kept.new"
  cp /etc/resolv.conf "$kept.new/etc/resolv.conf"
  in_new() {
    chroot "$kept.new" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
      DEBIAN_FRONTEND=noninteractive "$@"
  }
  start=$SECONDS
  # shellcheck disable=SC2046 # one package a word
  { in_new apt-get update -q -o Acquire::Languages=none && in_new apt-get install -y -q --no-install-recommends \
    $(grep -v '^#' "$here/packages.txt"); } >"$work/apt.log" 2>&1 ||
    { tail -30 "$work/apt.log" >&2; echo "apt-get could not install the packages" >&2; exit 1; }
  echo "packages: $((SECONDS - start)) s"
  in_new apt-get clean
  # kwin_wayland carries the file capability cap_sys_resource, which a container's bounding set
  # may lack (exec then fails): a plain copy has none.
  cp "$kept.new/usr/bin/kwin_wayland" "$kept.new/usr/local/bin/kwin_wayland"
  unmount_all
  mv "$kept.new" "$kept"
  # Roots kept for other package lists are of no more use.
  for old in "$cache"/trixie-*; do
    [ "$old" = "$kept" ] || rm -rf --one-file-system "$old"
  done
fi

flock -u 8
exec 8>&-
[ "$desktop" = native ] || make_run_user kwtrixie

# The run's root: an overlay on the kept one.
root=$work/root
mkdir -p "$root" "$work/upper" "$work/overlay-work"
mount -t overlay overlay -o "lowerdir=$kept,upperdir=$work/upper,workdir=$work/overlay-work" "$root"
mounts+=("$root")
mount_in "$root"
if [ "$desktop" = native ]; then
  # The source as a clone holds it, without builds; the kept roots and downloads of the package
  # test are the host's (the cache is mounted in).
  mkdir -p "$root/root/kolorwart" "$root/var/tmp/kolorwart-test-cache"
  tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$root/root/kolorwart" -xf -
  mount --bind "$cache" "$root/var/tmp/kolorwart-test-cache" && mounts+=("$root/var/tmp/kolorwart-test-cache")
  start=$SECONDS
  status=0
  # shellcheck disable=SC2016 # expanded in the root
  chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 NAMES="$names" KOLORWART_RUN_UID_BASE=30000 bash -c 'set -euo pipefail
    cd /root/kolorwart
    cmake --preset linux -B /root/build -DKOLORWART_TESTS=ON -DKOLORWART_BENCH=OFF >/root/configure.log 2>&1 ||
      { cat /root/configure.log; echo "FAIL: configure on Debian 13"; exit 1; }
    cmake --build /root/build >/root/build.log 2>&1 || { grep -B5 -A20 "error" /root/build.log | head -80; echo "FAIL: the build on Debian 13"; exit 1; }
    if grep -q "warning:" /root/build.log; then
      grep -A5 "warning:" /root/build.log; echo "FAIL: the build on Debian 13 warns"; exit 1
    fi
    echo "built on Debian 13 ($(g++ --version | head -1), Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6)) without a warning"
    # (No apostrophe anywhere in this script: it is one quoted word.)
    ctest --test-dir /root/build -L "^(unit|x11|e2e|package|wayland)$" -LE "^(portal|trixie)$" \
      ${NAMES:+-R "$NAMES"} --output-on-failure --parallel 4 --timeout 600 || status=$?
    # The unit, X11 and soak tests again under the sanitizers, as on Debian 12 (Qt 6.8 keeps
    # memory of its own that Qt 6.4 did not: tests/lsan.supp).
    cmake --preset linux-asan -DKOLORWART_TESTS=ON >/root/configure-asan.log 2>&1 ||
      { cat /root/configure-asan.log; echo "FAIL: configure under the sanitizers on Debian 13"; exit 1; }
    cmake --build --preset linux-asan >/root/build-asan.log 2>&1 || { grep -B5 -A20 "error" /root/build-asan.log |
      head -80; echo "FAIL: the build under the sanitizers on Debian 13"; exit 1; }
    ctest --preset linux-asan ${NAMES:+-R "$NAMES"} --parallel 4 || status=$?
    # The Windows build, cross-compiled with the mingw-w64 of this release (GCC 14): warning-free too.
    cmake --preset windows -B /root/build-win -DKOLORWART_TESTS=ON >/root/configure-win.log 2>&1 ||
      { cat /root/configure-win.log; echo "FAIL: configure of the Windows build on Debian 13"; exit 1; }
    cmake --build /root/build-win >/root/build-win.log 2>&1 || { grep -B5 -A20 "error" /root/build-win.log |
      head -80; echo "FAIL: the Windows build on Debian 13"; exit 1; }
    if grep -q "warning:" /root/build-win.log; then
      grep -A5 "warning:" /root/build-win.log; echo "FAIL: the Windows build on Debian 13 warns"; status=1
    else
      echo "the Windows build on Debian 13 ($(x86_64-w64-mingw32-g++-posix --version | head -1)) without a warning"
    fi
    exit "${status:-0}"' || status=$?
  echo "Debian 13 stage: $((SECONDS - start)) s"
  exit "$status"
fi
chroot "$root" useradd --uid "$run_uid" --user-group --no-create-home --home-dir /tmp/home \
  --shell /usr/sbin/nologin "$run_user"
# The tests and the programs, at the same places relative to each other as in the source tree.
mkdir -p "$root/opt/kolorwart/tests" "$root/opt/kolorwart/bin"
cp -r "$tests/portal" "$tests/trixie" "$tests/wayland" "$tests/wait.sh" "$root/opt/kolorwart/tests/"
programs=()
for program in "$@"; do
  cp "$program" "$root/opt/kolorwart/bin/"
  programs+=("/opt/kolorwart/bin/$(basename "$program")")
done
# Every library the programs need is in the root.
for program in "${programs[@]}"; do
  missing=$(chroot "$root" ldd "$program" | grep 'not found' || true)
  [ -z "$missing" ] || { echo "FAIL: $program lacks in the Debian 13 root: $missing" >&2; exit 1; }
done
mkdir -m 700 "$root/tmp/run" "$root/tmp/home"
chown "$run_uid" "$root/tmp/run" "$root/tmp/home"
status=0
chroot "$root" runuser -u "$run_user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/tmp/home \
  LANG=C.UTF-8 GNOME_MONITORS="${GNOME_MONITORS:-1}" \
  dbus-run-session -- bash "/opt/kolorwart/tests/$inside" /tmp/run \
  bash "/opt/kolorwart/tests/${script#"$tests"/}" "${programs[@]}" || status=$?
if [ -n "${KOLORWART_TRIXIE_LOGS:-}" ]; then
  # Kept for a look when asked: the session's logs.
  mkdir -p "$KOLORWART_TRIXIE_LOGS" && cp -r "$root/tmp/run/." "$root/tmp/home" "$KOLORWART_TRIXIE_LOGS/" 2>/dev/null || true
fi
exit "$status"
