#!/usr/bin/env bash
# End to end: the running program watches a point on a real X client (xev, which reports every
# button it receives) and clicks it once per period while the colour matches; Stop ends that.
# Usage (inside scripts/xsession.sh): watch.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

start_on_xev "$program"

echo "capture a point on xev, set 1 second, move the mouse away and press Start"
xdotool mousemove "$px" "$py" key Return
wait_for_pixel "$HOME/myfile.bmp" ffffff || fail "the capture did not take xev's white"
xdotool key Tab Tab ctrl+a type 1
xdotool key Tab Tab         # to the capture button, then to Start
xdotool mousemove 40 900    # xev notes when the pointer leaves it: just before Start
xdotool key Return

echo "the clicks come, and leave the pointer on the point"
wait_for_presses 3 8 || fail "xev received $(presses) presses in 8 s: $(button_events | tr '\n' ';')"
[ "$(xdotool getmouselocation --shell | head -2 | tr '\n' ' ')" = "X=$px Y=$py " ] ||
  fail "the pointer is not left on the point"

echo "Stop ends the clicks"
# A click on xev gives it the focus (the window manager focuses on click), so Stop is pressed
# just after a click, with a period to go before the next.
wait_for_presses $(($(presses) + 1)) 3 || fail "the clicks stopped before Stop"
xdotool windowactivate --sync "$main" key Return
# A tick may still come while the key is on its way; after that, no 1.5 s (a period and a half)
# may pass with a click in it.
stopped=no
for _ in 1 2 3; do stays_put 1.5 presses && stopped=yes && break; done
if [ "$stopped" = no ]; then
  grep -q '^KeyPress' "$events" && fail "the Return meant for Stop went to xev, not to the program"
  fail "clicks went on after Stop"
fi

echo "each click was a left press and release on the point, one period apart, the first one a full"
echo "period after Start (times from xev's events)"
left_clicks_at "$px" "$py" >"$HOME/press-times" || fail "the clicks are not as they should be"
leave=$(last_leave_before_press) || fail "xev did not see the pointer leave before Start"
first=$(head -1 "$HOME/press-times")
echo "the first click $((first - leave)) ms after the pointer left xev"
[ $((first - leave)) -ge 990 ] || fail "a click came before one full period had passed"
gaps_within 1000 <"$HOME/press-times" || fail "the clicks did not come one second apart"
echo "PASS"
