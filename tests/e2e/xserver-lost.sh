#!/usr/bin/env bash
# End to end: the X server dies while Kolorwart is watching. The program must end at once, with
# a clear message on standard error and a non-zero status: no hang, no busy loop, no crash.
# Usage: xserver-lost.sh PATH/TO/kolorwart   (starts and kills an X session of its own)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
session=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-lost.XXXXXX")
trap '"$here/../../scripts/xsession.sh" stop "$session"; rm -rf "$session"' EXIT
"$here/../../scripts/xsession.sh" start "$session" >/dev/null
# shellcheck disable=SC1091
. "$session/env"
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"

start_xev
xev_pid=$last_pid
start "$program" 2>"$HOME/stderr"
program_pid=$last_pid
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"
echo "capture a point on xev, set 1 second, Start, and wait for the first click"
xdotool mousemove $((cx + 200)) $((cy + 150))
xdotool windowactivate --sync "$main" key Return
wait_for_pixel "$HOME/myfile.bmp" ffffff || fail "the capture did not take xev's white"
xdotool key Tab Tab ctrl+a type 1
xdotool key Tab Tab Return
wait_for_presses 1 5 || fail "no click reached xev: the program is not watching"

echo "the X server dies while the program watches"
kill -9 "$(cat "$session/xvfb.pid")"
for _ in $(seq 20); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$program_pid" 2>/dev/null; then fail "the program still runs a second after"; fi
status=0
wait "$program_pid" || status=$?
started_pids=("$xev_pid")  # the program is reaped; xev lost its server too
[ "$status" -ne 0 ] || fail "the program ended with status 0"
[ "$status" -lt 128 ] || fail "the program died of signal $((status - 128))"
grep -q "the display has gone away" "$HOME/stderr" || fail "no message: $(cat "$HOME/stderr")"
echo "PASS: status $status; $(tr '\n' ' ' <"$HOME/stderr")"
