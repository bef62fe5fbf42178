#!/usr/bin/env bash
# Hostile use: a tick while the user holds a mouse button down (a drag, say) leaves the mouse
# alone: no cursor move, no press, no release; once the button is up, the ticks click again.
# Counted by xev, a client nobody here wrote.
# Usage (inside scripts/xsession.sh): hostile-mousedown.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1
start_xev
releases() { grep -c '^ButtonRelease' "$events" || true; }

start "$program"
window_named 'Kolorwart ver. 0.9b' >/dev/null || fail "the main window did not open"
echo "watching xev's white every second"
xdotool mousemove $((cx + 200)) $((cy + 150)) key Return
wait_for_pixel "$HOME/myfile.bmp" ffffff || fail "the capture did not take xev's white"
xdotool key Tab Tab ctrl+a type 1
xdotool key Tab Tab Return
wait_for_presses 1 4 || fail "no click within a period and more"

echo "the user holds the left button down elsewhere in xev for 2.5 periods: nothing clicks"
hold_x=$((cx + 30)) hold_y=$((cy + 30))
before=$(presses)
xdotool mousemove "$hold_x" "$hold_y" mousedown 1
release_button() { xdotool mouseup 1 2>/dev/null || true; }
add_cleanup release_button
wait_for_presses $((before + 1)) 2 || fail "xev did not see the user's own press"
pressed=$(presses) released=$(releases)
sleep 2.5
where=$(xdotool getmouselocation --shell | grep -E '^[XY]=' | tr '\n' ' ')
[ "$where" = "X=$hold_x Y=$hold_y " ] || fail "the pointer moved while the button was held: $where"
[ "$(presses)" = "$pressed" ] || fail "$(($(presses) - pressed)) presses while the button was held"
[ "$(releases)" = "$released" ] || fail "the button was released under the user's hold"

echo "once the button is up, the next tick clicks"
xdotool mouseup 1
wait_for_presses $((pressed + 1)) 3 || fail "no click after the button came up"
echo PASS
