#!/usr/bin/env bash
# End to end on X11: an error box from a check does not hold up the checks after it. The watched
# point, on xev, goes off the screen for a while (the screen made smaller, its monitor off) and
# comes back: the first check that cannot read it shows a box, the next ones that fail show no
# second box, and once the point is on the screen again each check clicks it while the box waits
# for its OK, which covers some other part of the screen. Before, during and after the box, no
# two clicks come closer than 0.9 of the period.
# Usage (inside scripts/xsession.sh): box-while-watching.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1
period_ms=1000

output=$(xrandr | awk '/ connected/ {print $1; exit}')
[ -n "$output" ] || fail "xrandr shows no output"
size=$(xrandr | sed -n 's/.*current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
monitor_back() { xrandr --fb "$size" --output "$output" --auto 2>/dev/null || true; }
add_cleanup monitor_back

start_xev 300x200+900+700
xev_id=$(window_named 'Event Tester') || fail "xev did not open"
read -r xev_x xev_y < <(xwininfo -id "$xev_id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
px=$((cx + 150)) py=$((cy + 100))  # on xev's white background
start "$program"
program_pid=$last_pid
# A crash of the program shows as what did not come after it; this says what it was.
running() { kill -0 "$program_pid" 2>/dev/null || fail "the program ended while the box was open"; }
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"

echo "capture xev's white, watch it every second"
xdotool mousemove "$px" "$py"
xdotool windowactivate --sync "$main" key Return
wait_for_pixel "$HOME/myfile.bmp" ffffff || fail "the capture did not take xev's white"
xdotool key Tab Tab ctrl+a type 1
xdotool key Tab Tab Return  # to the capture button, then Start
wait_for_presses 2 10 || fail "xev received $(presses) presses in 10 s of watching"

echo "the point goes off the screen: one box"
xrandr --output "$output" --off --fb 800x600
box=$(window_named Kolorwart 10) || fail "no error box while the point was off the screen"
before=$(presses)
sleep 2.5  # two more checks fail while the box is open
running
boxes=$({ xdotool search --onlyvisible --name '^Kolorwart$' || true; } | wc -l)
[ "$boxes" = 1 ] || fail "$boxes boxes are open, not one"

echo "the point is seen again: the checks click it while the box waits for its OK"
monitor_back
# The window manager kept xev on the smaller screen: it goes back where it was.
wait_until 5 sh -c "xwininfo -root | grep -q 'Width: ${size%x*}'" || fail "the screen did not grow back"
xdotool windowmove --sync "$xev_id" "$xev_x" "$xev_y" || true
if ! wait_for_presses $((before + 2)) 5; then
  running
  fail "$(($(presses) - before)) clicks in 5 s with the point seen again and the box open"
fi
running
boxes=$({ xdotool search --onlyvisible --name '^Kolorwart$' || true; } | wc -l)
[ "$boxes" = 1 ] || fail "$boxes boxes are open, not one"
[ "$(map_state "$box")" = IsViewable ] || fail "the box closed by itself"

echo "after OK, the checks go on at their period"
xdotool windowactivate --sync "$box" key Return
no_window_named Kolorwart || fail "the box did not close on Enter"
after_ok=$(presses)
wait_for_presses $((after_ok + 3)) 6 || fail "$(($(presses) - after_ok)) clicks in 6 s after OK"
times=$(left_clicks_at "$px" "$py") || fail "the clicks are not left clicks on the point"
echo "$times" | awk -v least=$((period_ms * 9 / 10)) '
  NR > 1 { gap = $1 - last; gaps = gaps " " gap; if (gap < least) bad = 1 }
  { last = $1 }
  END { print "gaps between clicks (ms):" gaps; exit bad }' ||
  fail "two clicks came closer than 0.9 of the period"
echo "PASS"
