#!/usr/bin/env bash
# End to end without a notification area: the program starts and works, and minimising leaves
# the window minimised as usual, so the window manager brings it back; nothing is lost.
# Usage (inside scripts/xsession.sh --no-tray): notray.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

start xlogo -bg '#2040a0' -geometry 160x160+700+300 -title blue-logo
logo=$(window_named blue-logo) || fail "xlogo did not open"
read -r lx ly < <(window_origin "$logo")
start "$program"
program_pid=$last_pid
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"

echo "it works: Enter captures"
xdotool mousemove $((lx + 5)) $((ly + 80)) key Return
wait_for_pixel "$HOME/myfile.bmp" 2040a0 || fail "no capture"

echo "minimising leaves the window to the window manager"
xdotool windowminimize "$main"
iconic() { xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
wait_until 5 iconic || fail "the window did not minimise"
in_client_list "$main" || fail "the minimised window left the window manager's list"
xdotool windowactivate --sync "$main"
wait_until 5 bash -c "[ \"\$(xwininfo -id $main | awk '/Map State:/ {print \$NF}')\" = IsViewable ]" ||
  fail "the window manager could not bring the window back"
kill -0 "$program_pid" || fail "the program ended"
echo "PASS"
