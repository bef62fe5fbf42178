#!/usr/bin/env bash
# The README's first command as a newcomer meets it: a clean Debian root of SUITE (minbase, as
# debootstrap makes it from the mirror the host's apt uses), the project's current commit cloned
# into its /root/kolorwart (a folder other users cannot read), and, as root there with no display
# set, `bash scripts/start.sh`. Passes when the window "Kolorwart ver. 0.9b" shows.
#   tests/fresh/start.sh bookworm|trixie [COMMIT]     (as root)
# COMMIT (default HEAD) is the commit cloned.
#
# The bare debootstrap result is kept in $KOLORWART_TEST_CACHE (default
# /var/tmp/kolorwart-test-cache) as fresh-SUITE; each run installs the project into an overlay
# on it, which starts empty, so every run begins on the bare system. Logs stay in the run's
# folder when $KOLORWART_FRESH_KEEP is set.
set -euo pipefail
suite=${1:?usage: tests/fresh/start.sh bookworm|trixie [COMMIT]}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
[ "$(id -u)" = 0 ] || { echo "tests/fresh/start.sh needs root (debootstrap, chroot, mount)" >&2; exit 1; }
# shellcheck source=tests/wait.sh
. "$here/../wait.sh"
cache=${KOLORWART_TEST_CACHE:-/var/tmp/kolorwart-test-cache}
bare=$cache/fresh-$suite
work=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-fresh.XXXXXX")
root=$work/root
mounts=()
start_pid=

fail() {
  echo "FAIL ($suite): $*" >&2
  [ -f "$work/start.log" ] && tail -15 "$work/start.log" | sed 's/^/  start.sh: /' >&2
  exit 1
}
# Whatever still runs inside the root was started by this run: each such process (found by
# its root folder) is asked to end, then killed, by PID; then the mounts go, last first.
teardown() {
  local round pid i
  {
    [ -z "$start_pid" ] || kill "$start_pid" 2>/dev/null || true
    for round in TERM KILL; do
      for pid in $(processes_in_root); do kill -s "$round" "$pid" 2>/dev/null || true; done
      [ -z "$(processes_in_root)" ] && break
      sleep 1
    done
    [ -z "$start_pid" ] || wait "$start_pid" 2>/dev/null || true
  } 2>/dev/null
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null || true
  done
  if [ -n "${KOLORWART_FRESH_KEEP:-}" ]; then
    echo "logs kept in $work"
    rm -rf --one-file-system "$work/upper" "$work/overlay-work" 2>/dev/null || true
  else
    rm -rf --one-file-system "$work" 2>/dev/null || true
  fi
}
processes_in_root() {
  local link
  for link in /proc/[0-9]*/root; do
    [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && basename "$(dirname "$link")"
  done
  return 0
}
trap teardown EXIT
trap 'exit 130' INT TERM

mkdir -p "$cache"
exec 8>"$cache/fresh-$suite.lock"
flock 8
if [ ! -x "$bare/usr/bin/apt-get" ]; then
  mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
    2>/dev/null | grep -oE 'https?://[^ ]*/debian/?( |$)' | head -1 | tr -d ' ' || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  echo "debootstrap --variant=minbase $suite from $mirror (kept as $bare)"
  rm -rf --one-file-system "$bare.new"
  timeout 900 debootstrap --variant=minbase "$suite" "$bare.new" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log" >&2; fail "debootstrap failed"; }
  mv "$bare.new" "$bare"
fi
flock -u 8

# The run's root: an empty overlay on the bare system.
mkdir -p "$root" "$work/upper" "$work/overlay-work"
mount -t overlay overlay -o "lowerdir=$bare,upperdir=$work/upper,workdir=$work/overlay-work" "$root"
mounts+=("$root")
mount -t proc proc "$root/proc" && mounts+=("$root/proc")
mount -t sysfs sysfs "$root/sys" && mounts+=("$root/sys")
mount --bind /dev "$root/dev" && mounts+=("$root/dev")
mount --bind /dev/pts "$root/dev/pts" && mounts+=("$root/dev/pts")
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" && mounts+=("$root/dev/shm")
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp" && mounts+=("$root/tmp")
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The clone, as `git clone` leaves it, in root's home (mode 700).
commit=$(git -C "$top" rev-parse "${2:-HEAD}^{commit}")
git clone -q --no-hardlinks "$top" "$root/root/kolorwart"
git -C "$root/root/kolorwart" checkout -q "$commit"
chmod 700 "$root/root"
echo "commit $(git -C "$top" log -1 --format='%h %s' "$commit" | cut -c1-70)"

echo "bash scripts/start.sh in a bare Debian $suite, no display set"
begin=$SECONDS
chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 TERM=dumb bash -c 'cd /root/kolorwart && exec bash scripts/start.sh' \
  </dev/null >"$work/start.log" 2>&1 &
start_pid=$!
# Installing and building take minutes; the window then shows on the private display, whose
# X server the host reaches through its abstract socket.
displayed() { grep -q '^Kolorwart runs on DISPLAY=' "$work/start.log"; }
until displayed; do
  kill -0 "$start_pid" 2>/dev/null || { wait "$start_pid" && status=0 || status=$?; fail "scripts/start.sh ended (status $status) before it showed a display"; }
  [ $((SECONDS - begin)) -lt 1800 ] || fail "scripts/start.sh showed no display within 1800 s"
  sleep 1
done
display=$(sed -n 's/^Kolorwart runs on DISPLAY=//p' "$work/start.log" | head -1)
echo "installed and built in $((SECONDS - begin)) s; the program runs on DISPLAY=$display"
shown() { DISPLAY=$display xdotool search --onlyvisible --name '^Kolorwart ver\. 0\.9b$' >/dev/null 2>&1; }
wait_until 60 shown || fail "no window \"Kolorwart ver. 0.9b\" on $display within 60 s"
grep -i 'warning' "$work/start.log" | sed 's/^/  /' || true
echo "PASS ($suite): the window \"Kolorwart ver. 0.9b\" shows, $((SECONDS - begin)) s after the start"
