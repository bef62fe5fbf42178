#!/usr/bin/env bash
# End to end: a display of two X screens (Xvfb -screen 0 and -screen 1, openbox on each), the
# program and xev on the second one. With the pointer parked on the first screen, each check
# reads the second screen and clicks xev there: the pointer goes over to the second screen and
# never moves on the first, where a second xev at the same place reports nothing.
# Usage (inside scripts/xsession.sh, XSESSION_XVFB_ARGS="-screen 1 1280x1024x24"):
#   x11-two-screens.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

first=${DISPLAY%.*}.0
second=${DISPLAY%.*}.1
screens=$(xdpyinfo -display "$first" | awk '/^number of screens:/ {print $NF}')
[ "$screens" = 2 ] || fail "the display has $screens screens, not two"

echo "openbox on the second screen, xev at the same place on both"
start env DISPLAY="$second" openbox --sm-disable
wait_until 10 sh -c "xprop -display $second -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" ||
  fail "openbox did not start on the second screen"
first_events=$HOME/xev-first.log
start env DISPLAY="$first" stdbuf -oL xev -geometry 300x200+600+400 -name first-xev >"$first_events"
export DISPLAY=$second
start_xev
px=$((cx + 200)) py=$((cy + 150))  # on xev's white background
wait_until 10 sh -c "xdotool search --screen 0 --onlyvisible --name ^first-xev\$ >/dev/null" ||
  fail "xev did not open on the first screen"

start "$program"
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"

echo "capture a point of xev on the second screen, set 1 second, park the pointer on the first"
xdotool mousemove --screen 1 "$px" "$py"
xdotool windowactivate --sync "$main" key Return
wait_for_pixel "$HOME/myfile.bmp" ffffff || fail "the capture did not take xev's white"
xdotool key Tab Tab ctrl+a type 1
xdotool key Tab Tab  # to the capture button, then to Start
xdotool key Return
xdotool mousemove --screen 0 300 300
motion_before=$(grep -c '^MotionNotify' "$first_events" || true)

echo "the checks click xev on the second screen"
wait_for_presses 2 10 ||
  fail "xev on the second screen received $(presses) presses in 10 s; the first screen's xev: $(grep -c '^ButtonPress' "$first_events" || true)"
left_clicks_at "$px" "$py" >/dev/null || fail "the clicks are not left clicks on the point"
where=$(xdotool getmouselocation --shell | grep -E '^(X|Y|SCREEN)=' | tr '\n' ' ')
[ "$where" = "X=$px Y=$py SCREEN=1 " ] || fail "the pointer is at $where, not on the point of the second screen"

echo "nothing moved or clicked on the first screen"
[ "$(grep -c '^ButtonPress' "$first_events" || true)" = 0 ] || fail "xev on the first screen was clicked"
[ "$(grep -c '^MotionNotify' "$first_events" || true)" = "$motion_before" ] ||
  fail "the pointer moved over xev on the first screen"
echo "PASS"
