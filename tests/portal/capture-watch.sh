#!/usr/bin/env bash
# End to end on headless GNOME through the real desktop portal: the first capture asks the
# user's approval (given in the portal's own dialog), a capture on wev takes its colour, and
# the watch then clicks wev at the point once per period with the left button.
# Usage (inside gnome-session.sh): capture-watch.sh PATH/TO/kolorwart_portal PATH/TO/gnome_screen
set -euo pipefail
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/lib.sh"

start_wev
start_program
echo "capture on wev after approving the session, set 1 second and press Start"
capture_and_watch
sleep 0.5
[ "$(presses)" = 0 ] || fail "a click came before one full period had passed"

echo "each period clicks the point once, with the left button"
wait_for_presses 2 5 || fail "wev received $(presses) presses in 5 s"
sleep 0.5
[ "$(presses)" = 2 ] || fail "$(presses) presses after two periods"
[ "$(grep -c 'button: 272 (left), state: 0 (released)' "$events")" -ge 2 ] || fail "no releases"
where=$(grep -B3 'state: 1 (pressed)' "$events" | grep -o 'x, y: [0-9.]*, [0-9.]*' | sort -u)
[ "$where" = "$wev_at" ] || fail "clicked at $where, not at $wev_at"
! grep -q ': Cannot' "$log" || fail "the program raised errors"
echo "PASS"
