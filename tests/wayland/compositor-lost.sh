#!/usr/bin/env bash
# End to end: the compositor dies while the program watches (it has clicked wev once). The
# program must end within a second with the status Qt's Wayland plugin gives a broken
# connection: no hang, no crash.
# Usage: compositor-lost.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wayland/lib.sh
. "$here/lib.sh"
program=$1

start_sway 1 "output HEADLESS-1 resolution 1280x1024 position 0 0 bg #336699 solid_color"
start_pointer
start_wev 20 20 200 150
start "$program" 2>"$session/program.log"
program_pid=$last_pid
wait_until 10 has_window 'Kolorwart ver. 0.9b' || fail "the main window did not open"
focus_title 'Kolorwart ver. 0.9b'
pointer_at 120 95
key Return
wait_until 5 test -s "$HOME/myfile.bmp" || fail "no capture"
key Tab Tab
wtype -M ctrl a -m ctrl
key 1 Tab Tab Return
hide_resting_pointer
wait_until 3 wev_pressed 1 || fail "the watch did not click wev"

echo "the compositor dies while the program watches"
kill -9 "$sway_pid"
for _ in $(seq 20); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$program_pid" 2>/dev/null; then fail "the program still runs a second after"; fi
status=0
wait "$program_pid" || status=$?
# Qt's Wayland plugin ends the program on a broken connection: with status 1 up to Qt 6.4
# (Debian 12), with exit(-1), status 255, on Qt 6.8 (Debian 13). A crash would end it by a signal.
case $status in
  1 | 255) ;;
  *) fail "the program ended with status $status, not 1 (Qt 6.4) or 255 (Qt 6.8)" ;;
esac
echo "PASS: status $status; $(grep -v 'keyboard.leave' "$session/program.log" | tail -2 | tr '\n' ' ')"
