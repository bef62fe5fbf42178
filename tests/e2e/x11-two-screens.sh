#!/usr/bin/env bash
# End to end: a display of two X screens (Xvfb -screen 0 and -screen 1, openbox on each), the
# program and xev on the second one, a second xev at the same place on the first.
# - A pick whose click lands on the first screen captures nothing and says why in a box: the
#   grab hears of that click in the first screen's coordinates, which name another point of the
#   second screen, and watching that point would click a window the user never pointed at.
# - A pick's click on the second screen captures there; each check clicks the point while the
#   pointer is on that screen, and none comes while the user has the pointer on the first.
# Usage (inside scripts/xsession.sh, XSESSION_XVFB_ARGS="-screen 1 1280x1024x24"):
#   x11-two-screens.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1
dump=$HOME/myfile.bmp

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
first_presses() { grep -c '^ButtonPress' "$first_events" || true; }
# The second screen's root window: a grab of the keyboard shows there as a FocusIn of mode
# NotifyGrab.
grabs=$HOME/root.log
start stdbuf -oL xev -root -event focus >"$grabs"
grab_count() { grep -c "mode NotifyGrab," "$grabs" || true; }
more_grabs_than() { [ "$(grab_count)" -gt "$1" ]; }

start "$program"
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"
read -r wx wy < <(window_origin "$main")
read -r _ wh < <(window_size "$main")
client_y=$((wy + wh - 68))                         # below the menu bar
button_x=$((wx + 76)) button_y=$((client_y + 52))  # the capture button's middle
start_x=$((wx + 200))                              # Start, on the same row
# error_box_closed: a box with the bare title was shown, and OK closed it.
error_box_closed() {
  local box
  box=$(window_named Kolorwart 10) || return 1
  xdotool windowactivate --sync "$box" key Return
  no_window_named Kolorwart || fail "the box did not close on Enter"
}
# start_pick: a click on the capture button, and the pick's grab taken.
start_pick() {
  local grabbed
  grabbed=$(grab_count)
  xdotool mousemove --screen 1 "$button_x" "$button_y" click 1
  wait_until 10 more_grabs_than "$grabbed" || fail "the click on the capture button grabbed nothing"
}

echo "a pick's click on the first screen captures nothing, and a box says why"
start_pick
xdotool mousemove --screen 0 "$px" "$py" click 1
error_box_closed || fail "no box after the pick's click on the first screen; the dump holds '$(bmp_pixel "$dump")'"
[ ! -e "$dump" ] || fail "the click on the first screen captured '$(bmp_pixel "$dump")' on the second"
[ "$(first_presses)" = 0 ] || fail "xev on the first screen received the pick's click"
echo "so Start has nothing to watch, and nothing is clicked on the second screen"
xdotool windowactivate --sync "$main" key Tab Tab ctrl+a type 1
xdotool mousemove --screen 1 "$start_x" "$button_y" click 1
error_box_closed || fail "Start showed no box before any capture"
! wait_for_presses 1 3 || fail "xev on the second screen was clicked: $(button_events | tr '\n' ';')"

echo "a pick's click on the second screen captures xev's white there"
start_pick
xdotool mousemove --screen 1 "$px" "$py" click 1
wait_for_pixel "$dump" ffffff 10 || fail "the pick on the second screen captured '$(bmp_pixel "$dump")'"

echo "with the pointer on the second screen, the checks click xev there"
xdotool mousemove --screen 1 "$start_x" "$button_y" click 1
xdotool mousemove --screen 1 100 900
wait_for_presses 2 10 ||
  fail "xev on the second screen received $(presses) presses in 10 s; the first screen's xev: $(first_presses)"
left_clicks_at "$px" "$py" >/dev/null || fail "the clicks are not left clicks on the point"
where=$(xdotool getmouselocation --shell | grep -E '^(X|Y|SCREEN)=' | tr '\n' ' ')
[ "$where" = "X=$px Y=$py SCREEN=1 " ] || fail "the pointer is at $where, not on the point of the second screen"

echo "with the pointer on the first screen, the user's, no check takes it away"
xdotool mousemove --screen 0 300 300
sleep 0.5  # a check that had begun before the move
clicked=$(presses)
motion_before=$(grep -c '^MotionNotify' "$first_events" || true)
! wait_for_presses $((clicked + 1)) 3 ||
  fail "a check clicked the second screen while the pointer was on the first: $(presses) presses"
where=$(xdotool getmouselocation --shell | grep -E '^(X|Y|SCREEN)=' | tr '\n' ' ')
[ "$where" = "X=300 Y=300 SCREEN=0 " ] || fail "the pointer was taken to $where"
[ "$(first_presses)" = 0 ] || fail "xev on the first screen was clicked"
[ "$(grep -c '^MotionNotify' "$first_events" || true)" = "$motion_before" ] ||
  fail "the pointer moved over xev on the first screen"
echo "PASS"
