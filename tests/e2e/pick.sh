#!/usr/bin/env bash
# End to end on X11, with the focus following the mouse: Enter captures while the focus stays on
# the program; a click on the capture button starts a pick, whose click takes xev's point and
# colour without reaching xev, and on the desktop the exact pixel of a pattern in which every
# pixel differs from its neighbours, as it was where and when the button went down, however the
# desktop and the pointer changed before it came up; Esc gives a pick up and changes nothing.
# Usage (inside scripts/xsession.sh): pick.sh PATH/TO/kolorwart PATH/TO/x11_paint_pattern
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1
paint_pattern=$2
dump=$HOME/myfile.bmp

# openbox as many users set it up: the window under the pointer has the keyboard.
mkdir -p "$XDG_CONFIG_HOME/openbox"
sed -e 's|<followMouse>no</followMouse>|<followMouse>yes</followMouse>|' \
    -e 's|<focusDelay>[0-9]*</focusDelay>|<focusDelay>0</focusDelay>|' \
    /etc/xdg/openbox/rc.xml >"$XDG_CONFIG_HOME/openbox/rc.xml"
grep -q '<followMouse>yes</followMouse>' "$XDG_CONFIG_HOME/openbox/rc.xml" ||
  fail "openbox's configuration has no followMouse to set"
openbox --reconfigure
"$paint_pattern" || fail "the root window was not painted"

start_xev
xev_id=$(window_named 'Event Tester') || fail "xev did not open"
# The root window's focus events: a grab of the keyboard shows there as a FocusIn of mode
# NotifyGrab, its end as a FocusOut of mode NotifyUngrab.
grabs=$HOME/root.log
start stdbuf -oL xev -root -event focus >"$grabs"
grab_count() { grep -c "mode $1," "$grabs" || true; }
more_than() { [ "$(grab_count "$1")" -gt "$2" ]; }

start "$program"
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"
read -r wx wy < <(window_origin "$main")
read -r _ wh < <(window_size "$main")
client_y=$((wy + wh - 68))                       # below the menu bar
button_x=$((wx + 76)) button_y=$((client_y + 52))  # the capture button's middle
start_x=$((wx + 200))                            # Start, on the same row
px=$((cx + 211)) py=$((cy + 137))                # on xev's white
free_x=1180 free_y=120                           # the desktop, with no window on it
pick_x=1001 pick_y=603                           # the desktop, for a pick on the pattern
read -r free_colour pick_colour < <(pattern_colours "$free_x" "$free_y" "$pick_x" "$pick_y" | xargs)
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

echo "the focus follows the mouse"
xdotool mousemove "$free_x" "$free_y" sleep 0.2 mousemove $((cx + 20)) $((cy + 20))
wait_until 5 active_is "$xev_id" || fail "xev did not get the focus under the pointer"

echo "Enter captures the point under the pointer while the focus stays on the program"
xdotool mousemove "$button_x" "$button_y"
wait_until 5 active_is "$main" || fail "the program did not get the focus under the pointer"
xdotool mousemove "$free_x" "$free_y"
active_is "$main" || fail "the focus left the program over the desktop"
xdotool key Return
wait_for_pixel "$dump" "$free_colour" ||
  fail "dump holds '$(bmp_pixel "$dump")' after Enter on the desktop, the pattern $free_colour"

echo "a pick on the desktop takes the pattern's pixel at the press exactly, as it was then"
xdotool mousemove "$button_x" "$button_y"
wait_until 5 active_is "$main" || fail "the program did not get the focus under the pointer"
grabbed=$(grab_count NotifyGrab)
xdotool click 1
wait_until 10 more_than NotifyGrab "$grabbed" || fail "the click on the button grabbed nothing"
# While the button is down the desktop changes colour (a target that lights up under the
# click, say), and the pointer slips before the release.
xdotool mousemove "$pick_x" "$pick_y" mousedown 1 sleep 0.2
xsetroot -solid '#123456'
xdotool mousemove $((pick_x + 9)) $((pick_y + 5)) sleep 0.2 mouseup 1
wait_for_pixel "$dump" "$pick_colour" 10 ||
  fail "dump holds '$(bmp_pixel "$dump")' after the pick pressed at $pick_x,$pick_y, the pattern $pick_colour"
"$paint_pattern" || fail "the root window was not painted again"

echo "a click on the capture button starts a pick; its click takes xev's point and colour"
xdotool mousemove "$button_x" "$button_y"
wait_until 5 active_is "$main" || fail "the program did not get the focus under the pointer"
grabbed=$(grab_count NotifyGrab)
xdotool click 1
wait_until 10 more_than NotifyGrab "$grabbed" || fail "the click on the button grabbed nothing"
[ "$(bmp_pixel "$dump")" = "$pick_colour" ] || fail "the click on the button captured something"
xdotool mousemove "$px" "$py" mousedown 1 sleep 0.3 mouseup 1  # a click as a hand gives it
wait_for_pixel "$dump" ffffff 10 ||
  fail "dump holds '$(bmp_pixel "$dump")' after the pick on xev, which had $(presses) presses"
[ "$(presses)" = 0 ] || fail "xev received the pick's click: $(button_events | tr '\n' ';')"
grep -q '^ButtonRelease' "$events" && fail "xev received the pick's release"

echo "watching clicks the picked point exactly"
xdotool mousemove "$button_x" "$button_y"
wait_until 5 active_is "$main" || fail "the program did not get the focus under the pointer"
xdotool key Tab Tab ctrl+a type 1
xdotool mousemove "$start_x" "$button_y" click 1
wait_for_presses 1 10 || fail "no click on xev within 10 s of Start"
xdotool mousemove "$start_x" "$button_y" click 1  # Stop
clicks=$(left_clicks_at "$px" "$py") || fail "the watch did not click the picked point"
after_watch=$(presses)
[ "$after_watch" -ge 1 ] || fail "no click counted: $clicks"

echo "Esc gives the pick up and changes nothing; the next click reaches xev again"
ungrabbed=$(grab_count NotifyUngrab)
grabbed=$(grab_count NotifyGrab)
xdotool mousemove "$button_x" "$button_y" click 1
wait_until 10 more_than NotifyGrab "$grabbed" || fail "the click on the button grabbed nothing"
xdotool mousemove "$free_x" "$free_y" key Escape
wait_until 10 more_than NotifyUngrab "$ungrabbed" || fail "Esc did not end the pick"
stays_put 1 bmp_pixel "$dump" || fail "the dump changed after Esc"
[ "$(bmp_pixel "$dump")" = ffffff ] || fail "Esc captured '$(bmp_pixel "$dump")'"
xdotool mousemove "$px" "$py" click 1
wait_for_presses $((after_watch + 1)) 5 || fail "a click after Esc did not reach xev"
echo "PASS"
