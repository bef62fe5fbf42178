#!/usr/bin/env bash
# Hostile use: the program starts while no monitor is active. Its error box must still be
# visible, of a readable size, and closable; once closed, the next error gets a box again.
# Usage (inside scripts/xsession.sh): hostile-errorbox.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

output=$(xrandr | awk '/ connected/ {print $1; exit}')
[ -n "$output" ] || fail "xrandr shows no output"
size=$(xrandr | sed -n 's/.*current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
xrandr --fb "$size" --output "$output" --off  # the screen keeps its size, no monitor shows it
monitor_back() { xrandr --output "$output" --auto 2>/dev/null || true; }
add_cleanup monitor_back
xrandr --listactivemonitors | grep -q '^Monitors: 0' || fail "a monitor is still active"

mkdir "$HOME/myfile.bmp"  # a folder in the dump file's place: every capture fails
# What happens to the windows on the screen: openbox frames a window when it is mapped and takes
# it out of its frame when it is unmapped; xev on the root reports both.
root_events=$HOME/root-events.log
start stdbuf -oL xev -root -event substructure >"$root_events"
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
# root_events KIND ID [framed]: how many events of that kind xev has reported about window ID
# since the round began (the server may give a later window the id of one that has gone); with
# "framed", only those that give it a parent other than the root.
root_events() {
  tail -n "+$((round_began + 1))" "$root_events" | awk -v kind="$1" -v root="parent $root," \
    -v id="window $(printf '0x%x' "$2")," -v framed="${3:-}" \
    '$1 == kind && index($0 ",", id) && !(framed && index($0, root)) {n++} END {print n + 0}' RS=
}
left_screen() { [ "$(root_events UnmapNotify "$1")" -ge 1 ]; }
start "$program"
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"

# error_box: the id of the visible error box (its caption is the bare title).
error_box() { window_named Kolorwart 10; }
# readable ID: the window is mapped and at least 100 x 40 pixels inside.
readable() {
  local w h
  read -r w h < <(window_size "$1")
  [ "$(map_state "$1")" = IsViewable ] && [ "$w" -ge 100 ] && [ "$h" -ge 40 ]
}

for round in 1 2; do
  echo "round $round: a capture that cannot write its dump shows a box that can be read and closed"
  round_began=$(wc -l <"$root_events")
  xdotool windowactivate --sync "$main" key Return
  box=$(error_box) || fail "no visible error box in round $round"
  read -r w h < <(window_size "$box")
  readable "$box" || fail "the error box is $w x $h, state $(map_state "$box")"
  xdotool windowactivate --sync "$box" key Return
  no_window_named Kolorwart || fail "the error box did not close on Enter"
  # Framed once: a box taken off the screen and put back while it is up can be missed by the
  # window manager, and then stays unmapped with the program waiting on it.
  wait_until 5 left_screen "$box" || fail "xev did not see the error box leave the screen"
  sleep 0.5  # what xev has still to report about the box
  framings=$(root_events ReparentNotify "$box" framed)
  [ "$framings" = 1 ] || fail "the error box was put on the screen $framings times"
done

echo "with the monitor back, errors still get their box"
monitor_back
xdotool windowactivate --sync "$main" key Return
box=$(error_box) || fail "no error box once the monitor is back"
xdotool windowactivate --sync "$box" key Return
no_window_named Kolorwart || fail "the error box did not close on Enter"
echo "PASS"
