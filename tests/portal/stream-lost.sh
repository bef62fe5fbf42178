#!/usr/bin/env bash
# End to end on headless GNOME: the session ends under the program while it watches wev, three
# ways, each dropped and replaced by a new session at the user's approval:
# - the screen stream stops (the portal's GNOME backend, which holds the session, goes away and
#   mutter ends the session and its stream): the next tick raises an error (in the box) and
#   clicks nothing; the tick after the box's OK asks for a new session, and once the user
#   approves it the clicks go on;
# - the desktop portal itself restarts: the same;
# - the portal restarts and the user cancels the new approval: watching stops (the controls
#   unlock), one error box says why, and no dialog comes back at the next periods.
# Usage (inside gnome-session.sh): stream-lost.sh PATH/TO/kolorwart_portal PATH/TO/gnome_screen
set -euo pipefail
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/lib.sh"

start_wev
start_program
capture_and_watch
wait_for_presses 1 5 || fail "no click while watching"

# lost_and_asked WHAT: after the session was lost, the next tick says so (WHAT in the error),
# clicks nothing and shows the error box. The ticks go on while the box is open, and the next one
# asks for a new session: the desktop's dialog comes with the box still open (the box takes its
# OK once the dialog is answered, the program taking no input while the dialog is up). A portal
# that keeps approvals (1.18 and later) would restore the kept one without asking: the kept token
# is removed before each loss (forget_approval).
lost_and_asked() {
  clicks=$(presses)
  wait_until 5 grep -q "CopyPixel: Cannot read the screen pixel at X=$px , Y=$py: $1" "$log" ||
    fail "no error about $1 at the tick after the session ended"
  [ "$(presses)" = "$clicks" ] || fail "a click after the session ended"
  wait_until 5 error_box_shown || fail "no error box"
  wait_for_dialog || fail "no approval dialog came after the session was lost"
  [ "$(presses)" = "$clicks" ] || fail "a click while the error box waited"
}
forget_approval() { rm -f "$XDG_STATE_HOME/kolorwart/portal-restore-token"; }

echo "the compositor stops the stream: the portal's GNOME backend, which holds the session, ends"
forget_approval
kill "$KOLORWART_PORTAL_BACKEND_PID"
# and comes back at once (it is not started by the bus here: see gnome-session-inside.sh)
wait "$KOLORWART_PORTAL_BACKEND_PID" 2>/dev/null || true
/usr/libexec/xdg-desktop-portal-gnome >"$HOME/portal-gnome.log" 2>&1 &
started_pids+=($!)
lost_and_asked ""
echo "approved, the clicks go on"
approve
close_boxes
wait_for_presses $((clicks + 2)) 6 || fail "$(presses) presses, no new clicks after approving"

# restart_portal: the desktop portal ends and a new one takes its name on the bus.
portal_pid=$KOLORWART_PORTAL_PID
restart_portal() {
  kill "$portal_pid"
  wait "$portal_pid" 2>/dev/null || true
  /usr/libexec/xdg-desktop-portal >"$HOME/portal.log" 2>&1 &
  portal_pid=$!
  started_pids+=("$portal_pid")
}

echo "the desktop portal restarts while the program watches"
forget_approval
restart_portal
lost_and_asked "the desktop portal ended or restarted"
echo "approved, the clicks go on"
approve
close_boxes
wait_for_presses $((clicks + 2)) 6 || fail "$(presses) presses, no new clicks after approving"

echo "the portal restarts again, and the user cancels the new approval: watching stops"
forget_approval
restart_portal
lost_and_asked "the desktop portal ended or restarted"
refuse
wait_until 5 grep -q 'CopyPixel: .*the request to share the screen was cancelled' "$log" ||
  fail "no error about the cancelled approval"
wait_until 5 error_box_shown || fail "no error box after the cancelled approval"
close_boxes
clicks=$(presses)
sleep 3
dialog_gone || fail "the approval dialog came back after it was cancelled"
[ "$(grep -c 'cancelled' "$log")" = 1 ] || fail "more than one error about the cancelled approval"
error_box_gone || fail "another error box came"
[ "$(presses)" = "$clicks" ] || fail "a click after watching stopped"
echo "the controls are unlocked: the capture button asks for a new session"
# A click on the button would pick by click, which the portal cannot: its box says to use Enter,
# and the button, enabled again, keeps the keyboard for it. The window is brought forward first,
# since the watch's clicks raised wev over it.
bring_forward
input "move:$(window_at 78 121)" click
wait_until 5 error_box_shown || fail "the click on the capture button did nothing"
press_ok
input key:Return
refuse
wait_until 5 grep -q 'CursorPos: .*the request to share the screen was cancelled' "$log" ||
  fail "the capture did not ask: the controls stayed locked"
echo "PASS"
