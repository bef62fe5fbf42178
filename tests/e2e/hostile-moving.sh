#!/usr/bin/env bash
# The user's mouse comes first while it moves: watching xev's white every second, the user
# moves the pointer over to Stop and, after a short rest there, clicks it. The move is timed to
# end just before a tick and the click to come just after it; the tick leaves the pointer to the
# user, and the click stops the watch. Ten times over, each from Start by the mouse.
# Usage (inside scripts/xsession.sh): hostile-moving.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1
start_on_xev "$program"
read -r mx my < <(window_origin "$main")
read -r _ height < <(window_size "$main")
# Start and Stop are one button, 152,40 97 x 25 in the client area, under the menu bar.
bx=$((mx + 152 + 48)) by=$((my + height - 68 + 40 + 12))

xdotool mousemove "$px" "$py" key Return
wait_for_pixel "$HOME/myfile.bmp" ffffff || fail "the capture did not take xev's white"
xdotool key Tab Tab ctrl+a type 1

for round in $(seq 10); do
  xdotool mousemove "$bx" "$by" click 1 # Start
  wait_for_presses $(($(presses) + 1)) 4 || fail "round $round: Start did not start the watch"
  # A tick has just clicked; the next comes a second after it. The pointer goes from xev to Stop
  # in 12 steps, from about 0.2 s after the tick to 0.7 s, rests there 0.4 s and is clicked: the
  # next tick comes while it rests, less than half a second after the pointer last moved.
  path=()
  for step in $(seq 12); do
    path+=(mousemove $((px + (bx - px) * step / 12)) $((py + (by - py) * step / 12)) sleep 0.04)
  done
  sleep 0.2
  xdotool "${path[@]}" sleep 0.4 click 1 # Stop
  stays_put 1.2 presses || fail "round $round: the watch went on after the click on Stop"
done
echo PASS
