#!/usr/bin/env bash
# End to end on headless sway with its default focus_follows_mouse yes: a click on the capture
# button starts a pick, whose click on wev takes the exact point and colour without reaching wev
# (the watch then clicks that point).
# Usage: pick.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wayland/lib.sh
. "$here/lib.sh"
program=$1
dump=$HOME/myfile.bmp

sway_focus_follows_mouse=yes
start_sway 1 "output HEADLESS-1 resolution 1280x1024 position 0 0 bg #336699 solid_color"
start_pointer
start_wev 20 20 200 150
pointer_at 620 40
wev_color=$(screen_pixel 120 95)
[ "$wev_color" != 336699 ] || fail "wev shows the background's colour"

start "$program"
program_pid=$last_pid
wait_until 10 has_window 'Kolorwart ver. 0.9b' || fail "the main window did not open"
read -r wx wy ww wh < <(window_titled 'Kolorwart ver. 0.9b')
client_y=$((wy + wh - 68))                         # below the menu bar
button_x=$((wx + 76)) button_y=$((client_y + 52))  # the capture button's middle
start_x=$((wx + 200))                              # Start, on the same row

# click X Y: the user's left click there.
click() {
  pointer_at "$1" "$2"
  swaymsg seat seat0 cursor press button1 >/dev/null
  swaymsg seat seat0 cursor release button1 >/dev/null
}
# crosshair_at X Y: whether the pick's crosshair shows there (a black line to its right, which
# the arrow has not): headless sway draws the pointer into the screen image.
crosshair_at() { [ "$(grim -c -g "$(($1 + 5)),$2 1x1" -t ppm - | tail -c 3 | od -An -tx1 | tr -d ' \n')" = 000000 ]; }
wev_button_events() { grep -c 'wl_pointer\] button:' "$events" || true; }

echo "a click on the capture button starts a pick; its click on wev takes wev's point and colour"
pointer_at 120 95 # on wev, 100,75 inside it
! crosshair_at 120 95 || fail "the pointer looks like the crosshair before any pick"
click "$button_x" "$button_y"
pointer_at 120 95
wait_until 10 crosshair_at 120 95 || fail "no crosshair over wev after the click on the button"
before=$(wev_button_events)
swaymsg seat seat0 cursor press button1 >/dev/null
sleep 0.3 # a click as a hand gives it
swaymsg seat seat0 cursor release button1 >/dev/null
wait_until 5 dump_is "$wev_color" ||
  fail "dump holds '$(bmp_pixel "$dump")' after the pick on wev, not $wev_color"
[ "$(wev_button_events)" = "$before" ] || fail "wev received the pick's click"

echo "watching clicks the picked point exactly"
pointer_at "$button_x" "$button_y"
focus_title 'Kolorwart ver. 0.9b'
key Tab Tab
wtype -M ctrl a -m ctrl
key 1
click "$start_x" "$button_y"
wait_until 10 wev_pressed 1 || fail "no click on wev within 10 s of Start"
click "$start_x" "$button_y" # Stop
awk '/wl_pointer\] (enter|motion):/ {sub(/.*x, y: /, ""); gsub(/,/, ""); at = $1 " " $2}
     /272 \(left\), state: 1/ && !seen[$5]++ {print at}' "$events" | sort -u >"$session/at"
[ "$(cat "$session/at")" = "100.000000 75.000000" ] ||
  fail "the watch clicked at: $(cat "$session/at")"

kill -0 "$program_pid" || fail "the program ended"
echo "PASS"
