#!/usr/bin/env bash
# End to end: a left-handed user has swapped the buttons (xmodmap "pointer = 3 2 1"). The
# watch's click must still reach the client as the user's left button (button 1), and must
# follow the mapping when the user changes it back while watching.
# Usage (inside scripts/xsession.sh): x11-pointer-mapping.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

# buttons Press|Release: the button of each press or release xev reported, one a line.
buttons() {
  awk -v kind="^Button$1" '$0 ~ kind {found = 1} found && match($0, /button [0-9]+,/) {
    print substr($0, RSTART + 7, RLENGTH - 8); found = 0 }' "$events"
}

# The session is the test's own and ends with it: the mapping needs no putting back.
xmodmap -e "pointer = 3 2 1" 2>/dev/null
xmodmap -pp | grep -Eq '^ +1 +3$' || fail "the buttons were not swapped"
start_xev
px=$((cx + 200)) py=$((cy + 150))  # on xev's white background

start "$program"
window_named 'Kolorwart ver. 0.9b' >/dev/null || fail "the main window did not open"
xdotool mousemove "$px" "$py" key Return
wait_for_pixel "$HOME/myfile.bmp" ffffff || fail "the capture did not take xev's white"
xdotool key Tab Tab ctrl+a type 1
xdotool key Tab Tab Return  # to the capture button, then to Start
xdotool mousemove 40 900

echo "with the buttons swapped, the click arrives as button 1"
wait_for_presses 1 5 || fail "xev received no press in 5 s"
[ "$(buttons Press)" = 1 ] || fail "the press arrived as button $(buttons Press)"
wait_until 2 grep -q '^ButtonRelease' "$events" || fail "no release"
[ "$(buttons Release)" = 1 ] || fail "the release arrived as button $(buttons Release)"

echo "the user swaps them back while watching: the next click is button 1 again"
xmodmap -e "pointer = 1 2 3" 2>/dev/null
wait_for_presses 2 5 || fail "xev received $(presses) presses in 5 s"
[ "$(buttons Press | sed -n 2p)" = 1 ] ||
  fail "the second press arrived as button $(buttons Press | sed -n 2p)"
echo "PASS"
