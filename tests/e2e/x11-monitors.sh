#!/usr/bin/env bash
# End to end: two monitors of different heights side by side (xrandr --setmonitor on a
# 2560 x 1024 screen) leave the root window's bottom-right corner on no monitor. A capture there
# gives the error box and leaves the dump as it was; a capture on either monitor reads the
# exact colour.
# Usage (inside scripts/xsession.sh, XSESSION_SCREEN=2560x1024x24): x11-monitors.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

dump=$HOME/myfile.bmp

# The session is the test's own and ends with it: the monitors need no putting back.
xrandr --setmonitor L 1280/338x1024/270+0+0 screen
xrandr --setmonitor R 1280/338x768/203+1280+0 none
[ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ] || fail "the two monitors were not made"
xsetroot -solid '#10c060'  # what the uncovered corner holds, though no monitor shows it
start xlogo -bg '#2040a0' -fg '#ffffff' -geometry 160x160+600+300 -title left-logo
start xlogo -bg '#c06010' -fg '#000000' -geometry 160x160+1900+300 -title right-logo
left=$(window_named left-logo) || fail "xlogo did not open"
right=$(window_named right-logo) || fail "xlogo did not open"
read -r lx ly < <(window_origin "$left")
read -r rx ry < <(window_origin "$right")
[ "$rx" -ge 1280 ] || fail "the right xlogo is not on the right monitor ($rx)"

start "$program"
program_pid=$last_pid
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"

echo "a point on each monitor reads exactly"
xdotool mousemove $((lx + 5)) $((ly + 80)) key Return
wait_for_pixel "$dump" 2040a0 || fail "dump holds '$(bmp_pixel "$dump")' on the left monitor"
xdotool mousemove $((rx + 5)) $((ry + 80)) key Return
wait_for_pixel "$dump" c06010 || fail "dump holds '$(bmp_pixel "$dump")' on the right monitor"

echo "a point in the corner no monitor shows gives the error box and leaves the dump alone"
xdotool mousemove 2400 950 key Return
window_named Kolorwart 5 >/dev/null || fail "no error box"
[ "$(bmp_pixel "$dump")" = c06010 ] || fail "the dump changed to '$(bmp_pixel "$dump")'"
xdotool key Return
no_window_named Kolorwart || fail "the error box did not close on Enter"
kill -0 "$program_pid" || fail "the program ended after the error"

echo "the next capture on a monitor works"
xdotool mousemove $((lx + 5)) $((ly + 80))
xdotool windowactivate --sync "$main" key Return
wait_for_pixel "$dump" 2040a0 || fail "no capture after the error"
echo "PASS"
