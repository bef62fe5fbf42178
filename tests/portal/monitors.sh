#!/usr/bin/env bash
# End to end on headless GNOME with two monitors side by side: the user shares the second one,
# whose top-left corner lies at 1280,0 of the desktop. It shows, full screen, a picture in which
# every pixel has a colour of its own (tests/wayland/pattern.py), with wev over it. Ten captures
# in a row on its static screen (nothing on it moves, so the compositor sends no new picture)
# each take the exact colour of their point, with no new approval and no error; then a capture
# on wev and a watch, whose click reaches wev exactly where the pointer rested at the capture.
# The restore token's place holds a FIFO that nobody writes to: the program ignores it instead
# of hanging on it.
# Usage (inside gnome-session.sh with GNOME_MONITORS=2):
#   monitors.sh PATH/TO/kolorwart_portal PATH/TO/gnome_screen
set -euo pipefail
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/lib.sh"

mkdir -p "$XDG_STATE_HOME/kolorwart"
mkfifo "$XDG_STATE_HOME/kolorwart/portal-restore-token"
# pattern_pixel X Y: the picture's colour at X,Y, as rrggbb.
pattern_pixel() {
  python3 -c 'import sys; x, y = map(int, sys.argv[1:])
print(bytes(((7 * x) & 255, (5 * y) & 255, (3 * (x ^ y)) & 255)).hex())' "$1" "$2"
}
python3 "$here/../wayland/pattern.py" 1280 1024 "$HOME/pattern.png"
# New windows open on the monitor the pointer is on. (mutter keeps the pointer's push to the
# corner on the monitor it is on: onto the second monitor first, then from its corner on.)
input move:1300,10
QT_QPA_PLATFORM=wayland "$(dirname "$screen")/pattern_window" "$HOME/pattern.png" Meta-1 &
started_pids+=($!)
GNOME_SCREEN_MONITOR=Meta-1 "$screen" wait 1279 1023 "$(pattern_pixel 1279 1023)" 10 >/dev/null ||
  fail "the picture did not show on the second monitor"
# wev opens over the picture (mutter 43 puts it at the monitor's top left, mutter 48 in its
# middle: 600,400 lies on it either way).
start_wev 600 400
# Back on the first monitor (its point 280,500), where the program opens.
input move:-1000,500

start_program
echo "the first capture asks; the user shares the second monitor"
share_second_monitor

echo "ten captures in a row on the second monitor's picture, below wev"
for i in $(seq 10); do
  x=$((100 + 100 * i)) y=$((770 + 24 * i))
  expected=$(pattern_pixel "$x" "$y")
  rm -f "$dump"
  input move:1300,10 "move:$x,$y" key:Return
  wait_until 5 dump_is "$expected" ||
    fail "capture $i at $x,$y of the second monitor took $(bmp_pixel "$dump"), not $expected"
done
! grep -q ': Cannot' "$log" || fail "errors besides the first capture's"
dialog_gone || fail "an approval dialog is showing"

echo "a capture on wev on the second monitor, and a watch: the click lands where it was captured"
color=$(GNOME_SCREEN_MONITOR=Meta-1 "$screen" pixel "$px" "$py")
rm -f "$dump"
input move:1300,10 "move:$px,$py" key:Return
wait_until 5 dump_is "$color" || fail "the capture did not take wev's $color at $px,$py of the second monitor"
start_watching
wait_for_presses 1 5 || fail "wev received no press in 5 s"
where=$(pressed_at)
[ "$where" = "$wev_at" ] || fail "clicked at $where, not at $wev_at"
echo "PASS"
