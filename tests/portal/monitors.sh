#!/usr/bin/env bash
# End to end on headless GNOME with two monitors side by side: the user shares the second one.
# Ten captures in a row on its static screen (nothing on it moves, so the compositor sends no
# new picture) each take the exact colour of their point, with no new approval and no error.
# The restore token's place holds a FIFO that nobody writes to: the program ignores it instead
# of hanging on it.
# Usage (inside gnome-session.sh with GNOME_MONITORS=2):
#   monitors.sh PATH/TO/kolorwart_portal PATH/TO/gnome_screen
set -euo pipefail
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/lib.sh"

mkdir -p "$XDG_STATE_HOME/kolorwart"
mkfifo "$XDG_STATE_HOME/kolorwart/portal-restore-token"
# The second monitor's picture, as mutter's own screen cast shows it: a dark gradient, so that
# each point has a colour of its own.
GNOME_SCREEN_MONITOR=Meta-1 "$screen" shot "$HOME/second.ppm"
# second_pixel X Y: the colour at X,Y of the second monitor, as rrggbb.
second_pixel() {
  python3 -c 'import sys
d = open(sys.argv[1], "rb").read().split(b"\n", 3)
w = int(d[1].split()[0]); i = (int(sys.argv[3]) * w + int(sys.argv[2])) * 3
print(d[3][i:i + 3].hex())' "$HOME/second.ppm" "$1" "$2"
}

start_program
echo "the first capture asks; the user shares the second monitor"
input move:600,700 key:Return
approve "move:$second_monitor_row" click
# The pointer is on the dialog's Share button when the dialog is answered: the capture that
# asked takes nothing and says so.
wait_until 10 grep -q 'CursorPos: .*nothing was captured' "$log" ||
  fail "the first capture did not say that it took nothing"
wait_until 5 error_box_shown || fail "no error box"
press_ok

echo "ten captures in a row on the second monitor"
for i in $(seq 10); do
  x=$((100 + 100 * i)) y=$((80 * i))
  expected=$(second_pixel "$x" "$y")
  rm -f "$dump"
  # mutter keeps the pointer's push to the corner on the monitor it is on: onto the second
  # monitor first, then from its top-left corner to the point.
  input move:1300,10 "move:$x,$y" key:Return
  wait_until 5 dump_is "$expected" ||
    fail "capture $i at $x,$y of the second monitor took $(bmp_pixel "$dump"), not $expected"
done
! grep -q ': Cannot' "$log" || fail "errors besides the first capture's"
dialog_gone || fail "an approval dialog is showing"
echo "PASS"
