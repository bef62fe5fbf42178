#!/usr/bin/env bash
# End to end on headless GNOME: while the program watches wev once a second, its session is lost
# (the portal's GNOME backend, which holds it, ends and comes back) and the desktop asks again.
# The ticks go on while the box is open, and the next asks for a new session; while the approval
# dialog is up, they raise nothing: they wait with the approval.
# Once the user has approved, the watch resumes, and no two presses come closer than 0.9 of the
# period (a check delayed by the approval, then the next tick, were a double click: GNOME 43 had
# two presses 212 ms apart). On a portal that keeps approvals (GNOME 48), the session is then
# lost again and restored without a dialog (a recovery), and the presses stay as far apart.
# Usage (inside gnome-session.sh or the Debian 13 root's GNOME session):
#   reapproval.sh PATH/TO/kolorwart_portal PATH/TO/gnome_screen
set -euo pipefail
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/lib.sh"
token_file=$XDG_STATE_HOME/kolorwart/portal-restore-token

# presses_apart: no two presses wev received closer than 900 ms (its times, in ms; wev prints
# each event once for every binding of the pointer it made, so each time counts once).
presses_apart() {
  local gaps gap
  gaps=$(grep -o 'time: [0-9]*; button: 272 (left), state: 1' "$events" | awk '{print $2 + 0}' |
    sort -nu | awk '{if (n++) printf "%d ", $1 - last; last = $1}')
  for gap in $gaps; do
    [ "$gap" -ge 900 ] || fail "presses $gaps ms apart: two closer than 0.9 of the period"
  done
}
# lose_session [no-box]: the portal's GNOME backend ends and comes back (it is not started by the
# bus here: see gnome-session-inside.sh); the next tick says the session was lost, in a box
# (looked for unless no-box).
backend_pid=$KOLORWART_PORTAL_BACKEND_PID
lose_session() {
  kill "$backend_pid"
  wait "$backend_pid" 2>/dev/null || true
  /usr/libexec/xdg-desktop-portal-gnome >>"$HOME/portal-gnome.log" 2>&1 &
  backend_pid=$!
  started_pids+=("$backend_pid")
  wait_until 5 grep -q "CopyPixel: Cannot read the screen pixel at X=$px , Y=$py: " "$log" ||
    fail "no error at the tick after the session ended"
  [ "${1:-}" = no-box ] && return 0
  # (The tick after it may be opening a new session, which takes the window a moment.)
  wait_until 15 error_box_shown || fail "no error box after the session ended"
}

start_wev
start_program
capture_and_watch
wait_for_presses 2 5 || fail "wev received $(presses) presses in 5 s"
kept=$(cat "$token_file" 2>/dev/null || true)

echo "the session is lost: the ticks go on while its error box is open, and the desktop asks again"
# A portal that keeps approvals would restore the kept one without asking.
rm -f "$token_file"
lose_session
wait_for_dialog || fail "no approval dialog came after the session was lost"
errors=$(grep -c ': Cannot' "$log" || true)
sleep 3
[ "$(grep -c ': Cannot' "$log" || true)" = "$errors" ] ||
  fail "a tick raised an error while the approval dialog was up: $(grep ': Cannot' "$log" | tail -1)"
clicks=$(presses)
echo "approved (then the box's OK), the watch resumes, and no two presses come closer than 0.9 of the period"
approve
close_boxes
wait_for_presses $((clicks + 3)) 8 || fail "$(presses) presses, not 3 more after the approval"
presses_apart

if [ -n "$kept" ]; then
  echo "the session is lost again and the kept approval is restored without a dialog"
  clicks=$(presses)
  # (The next tick restores the session at once; on GNOME 48 the box of the loss was then not
  # seen.)
  lose_session no-box
  wait_for_presses $((clicks + 3)) 15 || fail "$(presses) presses, not 3 more after the recovery"
  close_boxes
  dialog_gone || fail "an approval dialog came with a kept approval"
  presses_apart
fi
echo "PASS"
