#!/usr/bin/env bash
# End to end on headless GNOME through the real desktop portal: the first capture asks the
# user's approval (given in the portal's own dialog), a capture on wev takes its colour, and
# the watch then clicks wev at the point once per period with the left button. Other programs'
# screen casts start and run meanwhile, while the program is idle and while it watches, and the
# program's own stream goes on beside them (a capture after them takes a point the pointer
# went to after the approval). A
# restore token kept from an earlier run is offered to the portal (this portal, 1.16, keeps no
# approval of a remote-desktop session, so it asks again all the same).
# Usage (inside gnome-session.sh): capture-watch.sh PATH/TO/kolorwart_portal PATH/TO/gnome_screen
set -euo pipefail
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/lib.sh"

echo "a restore token kept from an earlier run is offered, with the wish to keep the approval"
mkdir -p "$XDG_STATE_HOME/kolorwart"
echo kolorwart-kept-token >"$XDG_STATE_HOME/kolorwart/portal-restore-token"
dbus-monitor --session "type='method_call',interface='org.freedesktop.portal.RemoteDesktop',member='SelectDevices'" >"$HOME/select.log" 2>&1 &
started_pids+=($!)

start_wev
start_program
echo "capture on wev after approving the session"
first_capture
echo "another screen cast starts and brings pictures while the program holds its session idle"
another_cast_works || fail "another screen cast got no picture while the program was idle"
another_cast_works || fail "a second screen cast got no picture while the program was idle"
echo "and the program's own stream goes on beside them: a capture takes where the pointer went since"
input "move:$px,$py" key:Return
wait_until 5 dump_is "$color" ||
  fail "the program's stream did not go on beside the other screen casts: the capture at $px,$py took '$(bmp_pixel "$dump")', not wev's $color"
echo "set 1 second and press Start"
start_watching
grep -q 'string "kolorwart-kept-token"' "$HOME/select.log" || fail "the kept token was not offered"
grep -A1 'string "persist_mode"' "$HOME/select.log" | grep -q 'uint32 2' ||
  fail "no persist_mode 2 asked for"

echo "each period clicks the point once, with the left button"
wait_for_presses 2 5 || fail "wev received $(presses) presses in 5 s"
# One press a period: the times wev gives the presses (ms) lie about a period apart. (A check
# waits for a fresh picture first, so a click comes a varying fraction of a second after its
# tick on a busy machine.)
gaps=$(grep -o 'time: [0-9]*; button: 272 (left), state: 1' "$events" |
  awk '{t = $2 + 0; if (n++) printf "%d ", t - last; last = t}')
for gap in $gaps; do
  [ "$gap" -ge 500 ] && [ "$gap" -le 1500 ] || fail "presses $gaps ms apart, not one a second"
done
[ "$(grep -c 'button: 272 (left), state: 0 (released)' "$events")" -ge 2 ] || fail "no releases"
# (Where wev last saw the pointer before each press: other events, such as the keyboard coming
# to wev with the first click, can lie between the motion and the press.)
where=$(pressed_at)
[ "$where" = "$wev_at" ] || fail "clicked at $where, not at $wev_at"
echo "the program's stream has asked mutter for at most 10 pictures a second"
# (As PipeWire shows the format agreed for the program's stream, the one video stream that takes
# pictures in while no other screen cast runs.)
rates=$(pw-dump | python3 -c '
import json, sys
for o in json.load(sys.stdin):
    info = o.get("info") or {}
    if o.get("type", "").endswith(":Node") and (info.get("props") or {}).get("media.class") == "Stream/Input/Video":
        for f in (info.get("params") or {}).get("Format", []):
            m = f.get("maxFramerate") or {}
            print("%s/%s" % (m.get("num", "none"), m.get("denom", "none")))')
[ -n "$rates" ] || fail "PipeWire shows no format agreed for the program's stream"
for rate in $rates; do
  [ "${rate#*/}" = 1 ] && [ "${rate%/*}" -le 10 ] ||
    fail "the program's stream takes up to $rate pictures a second from mutter, not 10 at most"
done
echo "another screen cast starts and brings pictures while the program watches"
clicks=$(presses)
another_cast_works || fail "another screen cast got no picture while the program watched"
wait_for_presses $((clicks + 1)) 5 || fail "no click after the other screen cast"
! grep -q ': Cannot' "$log" || fail "the program raised errors"
! grep -q 'No such signal' "$log" || fail "Qt warned at start: $(grep 'No such signal' "$log")"
echo "PASS"
