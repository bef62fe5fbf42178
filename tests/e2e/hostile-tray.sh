#!/usr/bin/env bash
# Hostile use: the notification area goes away while the window is hidden in it. The window
# comes back on screen; when a notification area returns, the icon docks in it again.
# Usage (inside scripts/xsession.sh, with tint2): hostile-tray.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1
[ -f "$XSESSION_DIR/tint2.pid" ] || fail "the session has no tint2"

start "$program"
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"
tray_icon() {
  xwininfo -root -tree 2>/dev/null | awk '/"kolorwart": \("kolorwart" "kolorwart"\) +16x16/ && !found {
    split($NF, at, "+"); print at[2], at[3]; found = 1 } END { exit !found }'
}
hidden() { [ "$(map_state "$main")" = IsUnMapped ] && ! in_client_list "$main"; }
shown() { [ "$(map_state "$main")" = IsViewable ] && in_client_list "$main"; }

wait_until 5 tray_icon >/dev/null || fail "the icon did not dock"
xdotool windowminimize "$main"
wait_until 5 hidden || fail "minimising did not hide the window into the icon"

echo "the notification area ends while the window is hidden in it: the window comes back"
kill "$(cat "$XSESSION_DIR/tint2.pid")"
wait_until 5 shown || fail "the window stayed hidden with no notification area to bring it back"

echo "a notification area starts again: the icon docks in it, and minimising hides into it again"
start tint2 -c "$here/../../scripts/tint2rc" >/dev/null 2>&1
wait_until 10 tray_icon >/dev/null || fail "the icon did not dock in the new notification area"
xdotool windowminimize "$main"
wait_until 5 hidden || fail "minimising did not hide the window into the new icon"
read -r ix iy < <(tray_icon)
xdotool mousemove $((ix + 8)) $((iy + 8)) click --repeat 2 --delay 80 1
wait_until 5 shown || fail "a double click on the new icon did not bring the window back"
echo PASS
