#!/usr/bin/env bash
# End to end on a display of two X screens: with the keyboard on a client of the second screen,
# Ctrl+Alt+Shift+K still starts the watch of the program on the first (the key is grabbed on
# every screen's root, not only the program's).
# Usage (inside scripts/xsession.sh, XSESSION_XVFB_ARGS="-screen 1 1280x1024x24"):
#   global-key-two-screens.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1
first=${DISPLAY%.*}.0
second=${DISPLAY%.*}.1
export DISPLAY=$first

start env DISPLAY="$second" openbox --sm-disable
wait_until 10 sh -c "xprop -display $second -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" ||
  fail "openbox did not start on the second screen"
keyboard_events=$HOME/xev-second.log
start env DISPLAY="$second" stdbuf -oL xev -geometry 300x200+100+100 -name second-xev >"$keyboard_events"
wait_until 30 sh -c "DISPLAY=$second xdotool search --onlyvisible --name ^second-xev\$ >/dev/null" ||
  fail "xev did not open on the second screen"
start_xev  # on the first screen: the target
start "$program"
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"
xdotool windowactivate --sync "$main" key Tab Tab ctrl+a type 1
xdotool mousemove "$((cx + 200))" "$((cy + 150))"
"$program" --capture || fail "--capture failed"

echo "the keyboard on the second screen's xev, the key: the watch on the first screen starts"
DISPLAY=$second xdotool windowactivate --sync "$(DISPLAY=$second xdotool search --onlyvisible --name '^second-xev$')"
xdotool mousemove "$((cx + 200))" "$((cy + 150))"
xdotool key ctrl+alt+shift+k
wait_for_presses 2 4 || {
  grep -qE 'keysym 0x(4b|6b),' "$keyboard_events" && fail "the key went to the second screen's xev"
  fail "no clicks in 4 s after the key"
}
echo "PASS"
