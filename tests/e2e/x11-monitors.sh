#!/usr/bin/env bash
# End to end: two monitors of different sizes apart at odd offsets (xrandr --setmonitor on a
# 2560 x 1024 screen) over a root window whose every pixel differs from its neighbours (red 7x,
# green 5y, blue 3(x xor y), tests/wayland/pattern.py). A capture at each monitor's corners and
# middle reads exactly the pattern's colour there; one in the gap between the monitors or in the
# corner neither shows gives the error box and leaves the dump as it was; a watch on the monitor
# away from 0,0 clicks xev on its point.
# Usage (inside scripts/xsession.sh --no-tray, XSESSION_SCREEN=2560x1024x24):
#   x11-monitors.sh PATH/TO/kolorwart PATH/TO/x11_paint_pattern
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1
paint_pattern=$2

dump=$HOME/myfile.bmp

# The session is the test's own and ends with it: the monitors need no putting back.
# Left: 1280 x 1024 at 0,0. Right: 999 x 701 at 1401,203, 121 pixels to the right of it.
xrandr --setmonitor L 1280/338x1024/270+0+0 screen
xrandr --setmonitor R 999/264x701/185+1401+203 none
[ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ] || fail "the two monitors were not made"
"$paint_pattern" || fail "the root window was not painted"

start "$program"
program_pid=$last_pid
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"
# Out of the way of the points read below.
xdotool windowmove --sync "$main" 500 300

echo "each monitor's corners and middle read exactly the pattern there"
points=(0 0 1279 0 0 1023 1279 1023 641 513
  1401 203 2399 203 1401 903 2399 903 1900 553)
mapfile -t colours < <(pattern_colours "${points[@]}")
for i in "${!colours[@]}"; do
  x=${points[2 * i]} y=${points[2 * i + 1]}
  xdotool mousemove "$x" "$y" key Return
  wait_for_pixel "$dump" "${colours[i]}" ||
    fail "at $x,$y the dump holds '$(bmp_pixel "$dump")', the pattern ${colours[i]}"
done
last=${colours[-1]}

echo "a point in the gap or in the corner no monitor shows gives the error box, the dump stays"
for point in "1340 500" "2500 1000"; do
  read -r x y <<<"$point"
  xdotool mousemove "$x" "$y"
  xdotool windowactivate --sync "$main" key Return
  window_named Kolorwart 5 >/dev/null || fail "no error box at $x,$y"
  [ "$(bmp_pixel "$dump")" = "$last" ] || fail "the dump changed to '$(bmp_pixel "$dump")' at $x,$y"
  xdotool key Return
  no_window_named Kolorwart || fail "the error box did not close on Enter"
  kill -0 "$program_pid" || fail "the program ended after the error"
done

echo "a watch on the right monitor clicks xev on its point"
start_xev 300x200+1700+400
px=$((cx + 200)) py=$((cy + 150))  # on xev's white background
[ "$cx" -gt 1401 ] && [ "$cy" -gt 203 ] || fail "xev is not on the right monitor ($cx,$cy)"
xdotool mousemove "$px" "$py"
xdotool windowactivate --sync "$main" key Return
wait_for_pixel "$dump" ffffff || fail "the capture did not take xev's white"
xdotool key Tab Tab ctrl+a type 1
xdotool key Tab Tab         # to the capture button, then to Start
xdotool mousemove 300 900
xdotool key Return
wait_for_presses 2 8 || fail "xev received $(presses) presses in 8 s"
# The first click is whole once the second has begun.
button_events | head -2 | awk -v at="$px,$py" '
  NR == 1 && ($1 != "press" || $2 != 1 || $4 != at) { bad = 1 }
  NR == 2 && ($1 != "release" || $2 != 1 || $4 != at) { bad = 1 }
  END { exit bad }' || fail "not a left click at $px,$py: $(button_events | head -2 | tr '\n' ';')"
echo "PASS"
