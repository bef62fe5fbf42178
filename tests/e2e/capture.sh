#!/usr/bin/env bash
# End to end: the built program in a private X session, driven with xdotool as a user drives it.
# Usage (inside scripts/xsession.sh): capture.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

dump=$HOME/myfile.bmp

# Two windows of a program nobody here wrote, each with a background of a known colour; the
# logo's strokes run corner to corner, so the middle of the left and right edges shows the
# background.
start xlogo -bg '#2040a0' -fg '#ffffff' -geometry 160x160+700+300 -title blue-logo
start xlogo -bg '#c06010' -fg '#000000' -geometry 160x160+900+300 -title orange-logo
blue=$(window_named blue-logo) || fail "xlogo did not open"
orange=$(window_named orange-logo) || fail "xlogo did not open"
read -r bx by < <(window_origin "$blue")
read -r ox oy < <(window_origin "$orange")

start "$program"
program_pid=$last_pid
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"

echo "the window opens focused, with a client area of 249 x 68 below its menu bar"
read -r width height < <(window_size "$main")
[ "$width" = 249 ] || fail "window width $width, not 249"
menu=$((height - 68))
[ "$menu" -ge 12 ] && [ "$menu" -le 40 ] || fail "window height $height leaves $menu px for the menu bar"
[ "$(xdotool getactivewindow)" = "$main" ] || fail "the main window is not the active window"

echo "Enter captures the pixel under the pointer"
xdotool mousemove $((bx + 5)) $((by + 80)) key Return
wait_for_pixel "$dump" 2040a0 || fail "dump holds '$(bmp_pixel "$dump")' after Enter on blue"

echo "a second capture elsewhere replaces the dump"
xdotool mousemove $((ox + 154)) $((oy + 80)) key KP_Enter
wait_for_pixel "$dump" c06010 || fail "dump holds '$(bmp_pixel "$dump")' after Enter on orange"

echo "Shift+Enter and Ctrl+Enter do not capture; Space does"
xdotool mousemove $((bx + 5)) $((by + 80)) key shift+Return ctrl+Return
# The program takes its events in order: once INFO, asked for after the keys, is shown, the
# keys have been dealt with.
read -r mx my < <(window_origin "$main")
xdotool mousemove $((mx + 30)) $((my + menu / 2)) click 1
window_named INFO 5 >/dev/null || fail "no INFO window after a click on \"Help i info\""
[ "$(bmp_pixel "$dump")" = c06010 ] || fail "a modified Enter captured: the dump holds '$(bmp_pixel "$dump")'"
xdotool key Escape
no_window_named INFO || fail "Escape did not close INFO"
xdotool mousemove $((bx + 5)) $((by + 80)) key space
wait_for_pixel "$dump" 2040a0 || fail "Space did not capture"

echo "an unwritable dump shows the error box and the program goes on"
rm "$dump"
mkdir "$dump"
xdotool mousemove $((ox + 5)) $((oy + 80)) key Return
window_named Kolorwart 5 >/dev/null || fail "no error box"
xdotool key Return
no_window_named Kolorwart || fail "the error box did not close on Enter"
kill -0 "$program_pid" || fail "the program ended after the error"
rmdir "$dump"
xdotool windowactivate --sync "$main" key Return
wait_for_pixel "$dump" c06010 || fail "no capture after the error"

echo "closing the window ends the program"
xdotool windowactivate --sync "$main" key alt+F4
for _ in $(seq 40); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$program_pid" 2>/dev/null; then fail "the program still runs after its window closed"; fi
wait "$program_pid" || fail "the program exited with status $?"
echo "PASS"
