#!/usr/bin/env bash
# End to end on headless GNOME: the user cancels the portal's approval dialog. The capture ends
# in the error box, nothing is captured, and the program stays idle: after OK, the next capture
# asks again. Shared without "Allow remote interaction", the error says to turn it on. A dialog
# left unanswered is closed after the wait for it (shortened here by the test program's
# KOLORWART_TEST_APPROVAL_WAIT), and the error says to capture again and answer it.
# Usage (inside gnome-session.sh): cancel.sh PATH/TO/kolorwart_portal PATH/TO/gnome_screen
set -euo pipefail
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/lib.sh"

start_program
refusals() { [ "$(grep -c 'request to share the screen was cancelled' "$log")" = "$1" ]; }
echo "capture, and cancel the dialog"
input move:600,700 key:Return
refuse
wait_until 5 grep -q 'CursorPos: Cannot read the cursor position: the request to share the screen was cancelled or refused' "$log" ||
  fail "no error about the refused request"
wait_until 5 error_box_shown || fail "no error box"
[ ! -e "$dump" ] || fail "something was captured"

echo "OK closes the box; the next capture asks again"
press_ok
input "move:$(window_at 90 88)" click move:600,700 key:Return
refuse
wait_until 5 refusals 2 || fail "the second capture did not ask again"
wait_until 5 error_box_shown || fail "no error box after the second refusal"
press_ok

echo "the user shares the screen but leaves \"Allow remote interaction\" off: the error says to turn it on"
input "move:$(window_at 90 88)" click move:600,700 key:Return
wait_for_dialog || fail "no approval dialog came"
input "move:$share" click
wait_until 10 grep -q 'CursorPos: .*turn on "Allow remote interaction"' "$log" ||
  fail "no error saying to turn on \"Allow remote interaction\""
wait_until 5 error_box_shown || fail "no error box"
[ ! -e "$dump" ] || fail "something was captured"

echo "the dialog left unanswered: it closes, and the error says to capture again and answer it"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
export KOLORWART_TEST_APPROVAL_WAIT=3
start_program
input move:600,700 key:Return
wait_for_dialog || fail "no approval dialog came"
wait_until 15 grep -q 'CursorPos: .*dialog was not answered within 3 s, so it was closed: capture again and answer it' "$log" ||
  fail "no error saying that the dialog was not answered and what to do"
wait_until 5 error_box_shown || fail "no error box"
wait_until 5 dialog_gone || fail "the unanswered dialog stayed"
press_ok
input move:90,88 click move:600,700 key:Return
refuse
wait_until 5 grep -q 'CursorPos: .*cancelled or refused' "$log" || fail "the next capture did not ask again"
[ ! -e "$dump" ] || fail "something was captured"
echo "PASS"
