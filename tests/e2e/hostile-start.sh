#!/usr/bin/env bash
# Hostile use: scripts/start.sh with no display. The program runs on a private display but with
# the user's own home folder, so the dump file is still there after the program ends.
# Usage: hostile-start.sh (runs scripts/start.sh of this source tree; the build must be current)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-start.XXXXXX")
mkdir "$dir/home"
pid=
# start.sh runs in a process group of its own: ending the group ends the program and lets the
# private session's own traps stop its server and remove its folder.
cleanup() {
  if [ -n "$pid" ]; then
    kill -TERM -- "-$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

env -u DISPLAY -u WAYLAND_DISPLAY HOME="$dir/home" \
  setsid bash "$root/scripts/start.sh" >"$dir/out" 2>&1 &
pid=$!
for _ in $(seq 1200); do grep -q '^Kolorwart runs on DISPLAY=' "$dir/out" && break; sleep 0.1; done
display=$(sed -n 's/^Kolorwart runs on DISPLAY=//p' "$dir/out")
[ -n "$display" ] || fail "start.sh named no display: $(cat "$dir/out")"
grep -qx "Each capture is written to $dir/home/myfile.bmp." "$dir/out" ||
  fail "start.sh did not say where the dump file goes: $(cat "$dir/out")"
export DISPLAY=$display

main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kolorwart ver. 0.9b$' | head -1)
[ -n "$main" ] || fail "the main window did not open on $display"
xdotool windowactivate --sync "$main" key Return  # a capture
for _ in $(seq 100); do [ -s "$dir/home/myfile.bmp" ] && break; sleep 0.05; done
[ "$(stat -c %s "$dir/home/myfile.bmp" 2>/dev/null)" = 58 ] || fail "no dump in the user's home"

echo "closing the window ends the program and the private display; the dump file stays"
xdotool windowactivate --sync "$main" key alt+F4
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "start.sh did not end with the program"
pid=
[ "$(stat -c %s "$dir/home/myfile.bmp" 2>/dev/null)" = 58 ] || fail "the dump file is gone"
echo PASS
