#!/usr/bin/env bash
# The kept approval after the monitors change, on a portal that keeps remote-desktop approvals
# (GNOME 48): with two monitors side by side the user shares the second, and the approval is kept
# ("Remember This Selection"); then the second monitor is turned off, as in the display
# settings (first, a start with the pointer on the first monitor, which the kept approval does
# not share, is asked again). The next start offers the kept token, whose restored approval
# shares no monitor now:
# the program forgets it, the dialog comes again, and a box says why. Once the user has shared
# the one monitor left, a capture takes the point on wev and the new approval is kept.
# Usage (in the Debian 13 root's GNOME session with GNOME_MONITORS=2):
#   kept-monitor.sh PATH/TO/kolorwart_portal PATH/TO/gnome_screen
set -euo pipefail
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/../portal/lib.sh"
token_file=$XDG_STATE_HOME/kolorwart/portal-restore-token
kept_token() { cat "$token_file" 2>/dev/null || true; }
monitors() { python3 "$here/gnome_monitors.py" "$@"; }
dialog_shown() { ! dialog_gone; }

# The program opens on the first monitor, where the pointer is.
input move:-1000,500
start_program
echo "the first capture asks; the user shares the second monitor, and the approval is kept"
share_second_monitor
wait_until 5 test -s "$token_file" || fail "no approval kept after sharing the second monitor"
first_token=$(kept_token)
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true

echo "a start with the pointer on the first monitor: the kept approval shares the second, so after"
echo "a capture there the desktop asks again, and a notice says why"
start_program
input move:600,700 key:Return
# mutter says where the pointer is only once it moves: the first capture may say so.
if ! wait_until 5 dialog_shown; then
  wait_until 5 grep -q 'has not yet said where the pointer is' "$log" ||
    fail "neither a dialog nor a notice after the capture on the first monitor: $(tail -1 "$log")"
  press_ok
  input move:610,700 move:600,700 key:Return
  wait_for_dialog || fail "no approval dialog came for the capture on the first monitor"
fi
approve second-monitor
wait_until 10 notice_shown || fail "no notice after the new approval"
grep -q 'CursorPos: The screen sharing approved at an earlier start does not share the monitor the pointer is on' "$log" ||
  fail "the notice did not say why the desktop asked again"
press_ok
wait_until 5 test -s "$token_file" || fail "no approval kept after sharing the second monitor again"
first_token=$(kept_token)
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
: >"$log"

echo "the second monitor is turned off"
monitors only Meta-0
wait_until 5 eval '[ "$(monitors list)" = "Meta-0 0 0" ]' ||
  fail "the second monitor stayed on: $(monitors list | tr '\n' ' ')"

echo "the next start offers the kept token: the dialog comes again, and a box says why"
start_wev
: >"$log"
start_program
input "move:$px,$py" key:Return
wait_for_dialog || fail "no approval dialog came after the monitors changed (the log: $(grep ': Cannot' "$log" | tail -1))"
approve
wait_until 10 notice_shown || fail "no notice after the new approval"
grep -q 'CursorPos: The screen sharing approved at an earlier start shares no monitor now' "$log" ||
  fail "the box did not say why the desktop asked again"
press_ok
echo "a capture on wev takes its colour, and the new approval is kept"
input "move:$(window_at 90 88)" click
color=$("$screen" pixel "$px" "$py")
capture_on_wev
[ -n "$(kept_token)" ] && [ "$(kept_token)" != "$first_token" ] ||
  fail "the kept token is '$(kept_token)', not a new one (the old: $first_token)"
! grep -q ': Cannot' "$log" || fail "the program raised errors: $(grep ': Cannot' "$log")"
echo "PASS"
