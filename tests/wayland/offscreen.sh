#!/usr/bin/env bash
# End to end on headless sway with two outputs: a capture on the second output takes its colour
# (the point is placed by the outputs' positions in the layout); once that output has moved
# down, the watched point is on no output, and the check shows the error box instead of
# clicking; OK closes it and the program goes on. Usage: offscreen.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wayland/lib.sh
. "$here/lib.sh"
program=$1

start_sway 2 "output HEADLESS-1 resolution 1280x1024 position 0 0 bg #336699 solid_color
output HEADLESS-2 resolution 800x600 position 1280 0 bg #c06010 solid_color"
start_pointer

start "$program"
program_pid=$last_pid
wait_until 10 has_window 'Kolorwart ver. 0.9b' || fail "the main window did not open"
focus_title 'Kolorwart ver. 0.9b'

echo "a capture on the second output takes its colour"
pointer_at 1500 300
key Return
wait_until 5 dump_is c06010 || fail "dump holds '$(bmp_pixel "$HOME/myfile.bmp")', not c06010"
key Tab Tab
wtype -M ctrl a -m ctrl
key 1 Tab Tab Return
pointer_at 100 900

echo "the second output moves below the point: the next check shows the error box"
swaymsg output HEADLESS-2 position 1280 700 >/dev/null
wait_until 3 has_window Kolorwart || fail "no error box within 3 s"
wait_until 3 has_focus Kolorwart || fail "the error box did not take the keyboard"
box=$(window_id Kolorwart)
key Return
# The point is still on no output, so a later check opens a new box, maybe at once: it is this
# box that must close.
wait_until 2 window_gone "$box" || fail "the error box did not close on Enter"
kill -0 "$program_pid" || fail "the program ended after the error"
echo "PASS"
