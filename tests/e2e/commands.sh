#!/usr/bin/env bash
# End to end: commands from the command line reach the running program while the keyboard and
# the pointer stay on another client (xev, which reports every button it receives).
# Usage (inside scripts/xsession.sh): commands.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

# command EXPECTED_STATUS --OPTION: runs the command, fails unless it ends with that status;
# its standard error is in $HOME/stderr.
command() {
  local want=$1 status=0
  shift
  "$program" "$@" 2>"$HOME/stderr" || status=$?
  [ "$status" = "$want" ] ||
    fail "kolorwart $*: status $status (want $want), stderr: $(cat "$HOME/stderr")"
}

echo "--stop with no Kolorwart running ends with 1 and says so in one line"
command 1 --stop
[ "$(wc -l <"$HOME/stderr")" = 1 ] || fail "--stop said: $(cat "$HOME/stderr")"

start_on_xev "$program"
xdotool windowactivate --sync "$main" key Tab Tab ctrl+a type 1

echo "--start before a capture is refused with the reason, and no box opens"
command 3 --start
[ "$(cat "$HOME/stderr")" = "Najpierw pobierz wsp. i kolor." ] ||
  fail "--start said: $(cat "$HOME/stderr")"
! window_named Kolorwart 2 >/dev/null || fail "a box opened for a refused command"

echo "--capture takes the point under the pointer, with xev focused"
xdotool mousemove "$px" "$py" click 3  # xev takes the focus; a right click is no left click
command 0 --capture
wait_for_pixel "$HOME/myfile.bmp" ffffff 2 || fail "--capture did not take xev's white"
[ "$(xdotool getactivewindow)" != "$main" ] || fail "the capture brought the window forward"

echo "--start: the clicks come"
command 0 --start
before=$(presses)
wait_for_presses $((before + 2)) 4 || fail "no clicks in 4 s after --start"

echo "--stop: they stop"
command 0 --stop
stopped=no
for _ in 1 2 3; do stays_put 1.5 presses && stopped=yes && break; done
[ "$stopped" = yes ] || fail "the clicks went on after --stop"
command 0 --stop  # already stopped: nothing to do, and done

echo "--toggle: they come back"
command 0 --toggle
before=$(presses)
wait_for_presses $((before + 2)) 4 || fail "no clicks in 4 s after --toggle"
command 0 --toggle

echo "--show, and a second start, bring the one window forward"
xdotool windowactivate --sync "$(window_named 'Event Tester')"
command 0 --show
wait_until 5 bash -c "[ \"\$(xdotool getactivewindow)\" = $main ]" ||
  fail "--show did not bring the window forward"
command 0  # a second start ends at once
[ "$(xdotool search --onlyvisible --name '^Kolorwart ver. 0.9b$' | wc -l)" = 1 ] ||
  fail "a second window opened"
echo "PASS"
