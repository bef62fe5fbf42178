#!/usr/bin/env bash
# End to end on headless GNOME: the screen stream stops while the program watches wev (the
# portal's backend that holds the session goes away, and mutter ends the session and its stream).
# The next tick raises an error (in the box) and clicks nothing; the tick after the box's OK asks
# for a new session, and once the user approves it the clicks go on.
# Usage (inside gnome-session.sh): stream-lost.sh PATH/TO/kolorwart_portal PATH/TO/gnome_screen
set -euo pipefail
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/lib.sh"

start_wev
start_program
capture_and_watch
wait_for_presses 1 5 || fail "no click while watching"

echo "the compositor stops the stream: the portal's GNOME backend, which holds the session, ends"
kill "$KOLORWART_PORTAL_BACKEND_PID"
# and comes back at once (it is not started by the bus here: see gnome-session-inside.sh)
wait "$KOLORWART_PORTAL_BACKEND_PID" 2>/dev/null || true
/usr/libexec/xdg-desktop-portal-gnome >"$HOME/portal-gnome.log" 2>&1 &
started_pids+=($!)
clicks=$(presses)
wait_until 5 grep -q "CopyPixel: Cannot read the screen pixel at X=$px , Y=$py: " "$log" ||
  fail "no error at the tick after the stream ended"
[ "$(presses)" = "$clicks" ] || fail "a click after the stream ended"

wait_until 5 error_box_shown || fail "no error box"
echo "no tick runs while the box waits; after OK the next tick asks again; approved, clicks go on"
sleep 1.5
[ "$(presses)" = "$clicks" ] || fail "a click while the error box waited"
press_ok
approve
wait_for_presses $((clicks + 2)) 6 || fail "$(presses) presses, no new clicks after approving"
echo "PASS"
