#!/usr/bin/env bash
# Hostile use: the program starts while no monitor is active. Its error box must still be
# visible, of a readable size, and closable; once closed, the next error gets a box again.
# Usage (inside scripts/xsession.sh): hostile-errorbox.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

output=$(xrandr | awk '/ connected/ {print $1; exit}')
[ -n "$output" ] || fail "xrandr shows no output"
size=$(xrandr | sed -n 's/.*current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
xrandr --fb "$size" --output "$output" --off  # the screen keeps its size, no monitor shows it
monitor_back() { xrandr --output "$output" --auto 2>/dev/null || true; }
add_cleanup monitor_back
xrandr --listactivemonitors | grep -q '^Monitors: 0' || fail "a monitor is still active"

mkdir "$HOME/myfile.bmp"  # a folder in the dump file's place: every capture fails
start "$program"
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"

# error_box: the id of the visible error box (its caption is the bare title).
error_box() { window_named Kolorwart 10; }
# readable ID: the window is mapped and at least 100 x 40 pixels inside.
readable() {
  local w h
  read -r w h < <(window_size "$1")
  [ "$(map_state "$1")" = IsViewable ] && [ "$w" -ge 100 ] && [ "$h" -ge 40 ]
}

for round in 1 2; do
  echo "round $round: a capture that cannot write its dump shows a box that can be read and closed"
  xdotool windowactivate --sync "$main" key Return
  box=$(error_box) || fail "no visible error box in round $round"
  read -r w h < <(window_size "$box")
  readable "$box" || fail "the error box is $w x $h, state $(map_state "$box")"
  xdotool windowactivate --sync "$box" key Return
  no_window_named Kolorwart || fail "the error box did not close on Enter"
done

echo "with the monitor back, errors still get their box"
monitor_back
xdotool windowactivate --sync "$main" key Return
box=$(error_box) || fail "no error box once the monitor is back"
xdotool windowactivate --sync "$box" key Return
no_window_named Kolorwart || fail "the error box did not close on Enter"
echo "PASS"
