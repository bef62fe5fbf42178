#!/usr/bin/env bash
# End to end: the running program watches a point on a real X client (xev, which reports every
# button it receives) and clicks it once per period while the colour matches; Stop ends that.
# Usage (inside scripts/xsession.sh): watch.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

start_xev
px=$((cx + 200)) py=$((cy + 150))  # on xev's white background

start "$program"
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"

echo "capture a point on xev, set 1 second and press Start"
xdotool mousemove "$px" "$py" key Return
wait_for_pixel "$HOME/myfile.bmp" ffffff || fail "the capture did not take xev's white"
xdotool key Tab Tab ctrl+a type 1
xdotool key Tab Tab Return  # to the capture button, then to Start
xdotool mousemove 40 900    # the user moves the mouse away
sleep 0.6
[ "$(presses)" = 0 ] || fail "a click came before one full period had passed"

echo "each period clicks the point once, with the left button, and leaves the pointer there"
wait_for_presses 3 8 || fail "xev received $(presses) presses in 8 s: $(button_events | tr '\n' ";")"
sleep 0.4
[ "$(presses)" = 3 ] || fail "$(presses) presses after three periods"
left_clicks_at "$px" "$py" >"$HOME/press-times" || fail "the clicks are not as they should be"
gaps_within 1000 <"$HOME/press-times" || fail "the clicks did not come one second apart"
[ "$(xdotool getmouselocation --shell | head -2 | tr '\n' ' ')" = "X=$px Y=$py " ] ||
  fail "the pointer is not left on the point"

echo "Stop ends the clicks"
xdotool windowactivate --sync "$main" key Return
sleep 0.2
stays_put 2.5 presses || fail "clicks went on after Stop"
echo "PASS"
