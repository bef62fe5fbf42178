#!/usr/bin/env bash
# End to end on headless KDE Plasma: KWin 5.27 with a virtual output, the real desktop portal
# and its KDE backend. Two things, since KWin's virtual output never sends the portal's stream a
# picture (its screen casts are driven by the signal of a rendered frame, which only its DRM and
# nested outputs raise):
# - the program, left to choose its platform, takes the portal; a capture opens the session
#   with no dialog (the KDE backend asks none of a program that is not sandboxed) and then ends
#   in the error that the shared screen sent no picture, once the wait for the first picture is
#   over: nothing captured, nothing clicked, no hang;
# - with the test's screen in place of the stream (kolorwart_portal_input: the cursor on a point
#   of wev, every pixel one colour), the watch's pointer motion and clicks go through the
#   program's portal session and reach wev at that point, once a period.
# Usage (inside kde-session.sh): kde.sh PATH/TO/kolorwart_portal PATH/TO/kolorwart_portal_input
set -euo pipefail
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/lib.sh"
with_test_screen=$2
input() { python3 "$here/kwin_input.py" "$@"; }
# The program's window has the keyboard once wev has lost it to it.
keyboard_losses() { grep -c 'wl_keyboard\] leave' "$events" || true; }
at_least_losses() { [ "$(keyboard_losses)" -ge "$1" ]; }

# wev, which KWin centres (at 320,272), and the pointer resting on it at 400,350, clear of the
# program's window (centred too, and smaller); where wev sees that point is wev_at.
stdbuf -oL wev >"$events" 2>&1 &
started_pids+=($!)
wait_until 10 grep -q 'configure: width: [1-9]' "$events" || fail "wev did not open"
sleep 1
px=400 py=350
input "move:$px,$py"
wait_until 5 grep -q 'x, y: ' "$events" || fail "wev saw no pointer"
sleep 0.3
wev_at=$(grep -o 'x, y: [0-9.]*, [0-9.]*' "$events" | tail -1)

echo "the program chooses the portal; a capture opens the session and ends in the no-picture error"
losses=$(keyboard_losses)
env -u QT_QPA_PLATFORM "$program" >"$log" 2>&1 &
started_pids+=($!)
program_pid=$!
wait_until 20 at_least_losses $((losses + 1)) || fail "the program's window did not take the keyboard"
input key:Return
asked=$(date +%s%N)
wait_until 20 grep -q 'CursorPos: .*the shared screen sent no picture in time' "$log" ||
  fail "no error that the shared screen sent no picture"
echo "the error came $((($(date +%s%N) - asked) / 1000000)) ms after Enter (the first picture is waited for 5 s)"
kill -0 "$program_pid" || fail "the program ended"
[ ! -e "$dump" ] || fail "the capture took '$(bmp_pixel "$dump")'"
[ "$(presses)" = 0 ] || fail "wev was clicked"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true

echo "with the test's screen, the watch clicks wev through the portal's pointer"
losses=$(keyboard_losses)
KOLORWART_TEST_SCREEN=$px,$py,123456 QT_QPA_PLATFORM=wayland "$with_test_screen" >"$log" 2>&1 &
started_pids+=($!)
wait_until 20 at_least_losses $((losses + 1)) || fail "the program's window did not take the keyboard"
input key:Return
wait_until 5 dump_is 123456 || fail "the capture did not take the test's point"
# A period of 1 second and Start; the user's pointer then rests elsewhere on wev (800,600), so
# that the watch's own move shows.
input key:Tab key:Tab key:ctrl+a key:1 key:Tab key:Tab key:Return move:800,600
wait_for_presses 2 10 || fail "wev received $(presses) presses in 10 s"
[ "$(grep -c 'button: 272 (left), state: 0 (released)' "$events")" -ge 2 ] || fail "no releases"
where=$(pressed_at)
[ "$where" = "$wev_at" ] || fail "clicked at $where, not at $wev_at"
! grep -q ': Cannot' "$log" || fail "the program raised errors"
echo "PASS"
