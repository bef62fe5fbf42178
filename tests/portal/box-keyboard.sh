#!/usr/bin/env bash
# End to end on headless GNOME: the keyboard comes back to the program's window after a box's OK,
# also when the box came while another window had the keyboard. The watch clicks wev every 5 s
# (each click gives wev the keyboard); the session is lost, and the next tick says so in an error
# box; after its OK, Enter reaches the program's window, whose Stop button has the focus: the
# watch stops, and neither wev nor the desktop's dialog gets that Enter.
# Usage (inside gnome-session.sh or the Debian 13 root's GNOME session):
#   box-keyboard.sh PATH/TO/kolorwart_portal PATH/TO/gnome_screen
set -euo pipefail
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/lib.sh"
# The keys wev received.
keys() { grep -c 'wl_keyboard] key: .*state: 1 (pressed)' "$events" || true; }

start_wev
start_program
first_capture
capture_on_wev
echo "a period of 5 seconds and Start; the watch clicks wev, which takes the keyboard"
input key:Tab key:Tab key:ctrl+a key:5 key:Tab key:Tab key:Return move:100,900
wait_for_presses 1 10 || fail "wev received no press in 10 s"
echo "the session is lost: the next tick says so in an error box, and the user presses OK"
rm -f "$XDG_STATE_HOME/kolorwart/portal-restore-token"
kill "$KOLORWART_PORTAL_BACKEND_PID"
wait "$KOLORWART_PORTAL_BACKEND_PID" 2>/dev/null || true
/usr/libexec/xdg-desktop-portal-gnome >"$HOME/portal-gnome.log" 2>&1 &
started_pids+=($!)
wait_until 8 grep -q 'CopyPixel: Cannot read the screen pixel' "$log" ||
  fail "no error at the tick after the session ended"
wait_until 5 error_box_shown || fail "no error box"
press_ok
before=$(keys)
reads=$(grep -c 'read \|CopyPixel' "$log" || true)
echo "Enter goes to the program's window: Stop"
input key:Return
# The next tick would have come 5 s after the last: a watch still on would ask for a session.
sleep 6
[ "$(keys)" = "$before" ] || fail "the Enter after the box's OK went to wev"
dialog_gone || fail "the desktop's dialog came: the Enter after the box's OK did not stop the watch"
[ "$(grep -c 'read \|CopyPixel' "$log" || true)" = "$reads" ] ||
  fail "the watch went on after the Enter: $(tail -1 "$log")"
echo "PASS"
