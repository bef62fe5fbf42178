#!/usr/bin/env bash
# Soak: TICKS ticks of the real main window on the real X11 platform, half of them clicking xev;
# xev must count exactly as many clicks as there were matching ticks.
# Usage (inside scripts/xsession.sh): soak.sh PATH/TO/soak [TICKS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/../e2e/lib.sh"
soak=$1
ticks=${2:-10000}
pause_us=${3:-0}
start_xev
# Start once xev has drawn its window and the window manager has taken it on.
xev_window=$(window_named 'Event Tester') || fail "xev's window went away"
wait_until 5 grep -q '^Expose' "$events" || fail "xev did not draw its window within 5 s"
wait_until 5 in_client_list "$xev_window" ||
  fail "the window manager did not list xev's window within 5 s"

result=$("$soak" "$ticks" $((cx + 200)) $((cy + 150)) "$pause_us") || fail "the soak failed: $result"
echo "$result"
matching=$(sed -n 's/.*matching=\([0-9]*\).*/\1/p' <<<"$result")
count() { grep -c "^$1" "$events" || true; }
report() {
  echo "presses $(count ButtonPress), releases $(count ButtonRelease); the first button events:" >&2
  grep -m 12 -E '^(Button|Enter|Leave|Focus)' "$events" >&2 || true
}
# The soak has ended, so each click it made is with the X server, ahead of anything done after
# it: once xev reports a move of the pointer made now, it has reported every click there was.
mark_x=$((cx + 17)) mark_y=$((cy + 13))
moved_to_mark() {
  awk -v at="root:($mark_x,$mark_y)" '/^MotionNotify/ { motion = 1; next }
    motion && index($0, at) { found = 1 } { motion = 0 } END { exit !found }' "$events"
}
xdotool mousemove "$mark_x" "$mark_y"
wait_until 10 moved_to_mark || {
  report
  fail "xev did not report the pointer's move to $mark_x,$mark_y within 10 s after the soak"
}
[ "$(count ButtonPress)" = "$matching" ] || report
[ "$(count ButtonPress)" = "$matching" ] ||
  fail "xev received $(count ButtonPress) presses for $matching matching ticks"
[ "$(count ButtonRelease)" = "$matching" ] ||
  fail "xev received $(count ButtonRelease) releases for $matching matching ticks"
echo "PASS: $matching clicks for $matching matching ticks of $ticks"
