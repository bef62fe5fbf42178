#!/usr/bin/env bash
# End to end on a real Wayland compositor (headless sway, which gives programs no global key):
# the commands from the command line capture, start and stop the program while the keyboard is
# on a real Wayland client (wev), as a key bound in sway (bindsym ... exec kolorwart --toggle)
# would run them.
# Usage: commands.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wayland/lib.sh
. "$here/lib.sh"
program=$1

start_sway 1 "output HEADLESS-1 resolution 1280x1024 position 0 0 scale 1 bg #336699 solid_color"
start_pointer
start_wev_target
start_program "$program"
focus_title 'Kolorwart ver. 0.9b'
key Tab Tab
wtype -M ctrl a -m ctrl
key 1

# command STATUS --OPTION: the command ends with STATUS.
command() {
  local want=$1 status=0
  shift
  timeout 20 "$program" "$@" 2>"$session/command.log" || status=$?
  [ "$status" = "$want" ] || fail "kolorwart $*: status $status (want $want): $(cat "$session/command.log")"
}

echo "the keyboard on wev: --capture takes the point under the pointer"
focus_title wev
pointer_at 120 95
command 0 --capture
wait_until 5 dump_is "$wev_color" || fail "dump holds '$(bmp_pixel "$HOME/myfile.bmp")', not $wev_color"
[ "$(focused_title)" = wev ] || fail "the capture took the keyboard from wev"

echo "--toggle starts the watch, --stop stops it"
hide_resting_pointer
command 0 --toggle
pointer_at 620 40
wait_until 5 wev_pressed 2 || fail "wev received $(wev_presses) presses in 5 s after --toggle"
command 0 --stop
# A tick may still be on its way; after that, no 1.5 s (a period and a half) with a click.
stopped=no
for _ in 1 2 3; do
  before=$(wev_presses)
  sleep 1.5
  [ "$(wev_presses)" = "$before" ] && stopped=yes && break
done
[ "$stopped" = yes ] || fail "the clicks went on after --stop"
echo "PASS"
