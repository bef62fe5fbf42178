#!/usr/bin/env bash
# End to end on a real Wayland compositor (headless sway) at output scale SCALE: the program,
# on its own native Wayland window, captures the exact colour and point under the pointer, then
# clicks a real Wayland client (wev) there once per period with the left button; while it
# watches, swaymsg and key bindings move the keyboard away and back, and Enter on Stop stops it.
# Put away in sway's scratchpad, the window comes back at the tray icon's activation (through a
# StatusNotifier watcher and host of the test's own) and at a second start, which ends.
# Usage: watch.sh PATH/TO/kolorwart SCALE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wayland/lib.sh
. "$here/lib.sh"
program=$1
scale=$2
dump=$HOME/myfile.bmp

# Key bindings that move the keyboard, as a user's would (wtype is the keyboard).
start_sway 1 "output HEADLESS-1 resolution 1280x1024 position 0 0 scale $scale bg #336699 solid_color
bindsym Mod4+k [title=\"^Kolorwart ver\"] focus
bindsym Mod4+j [app_id=\"^wev\"] focus"
start_pointer
# Points in the layout's logical pixels, clear of the program's window, which sway centres.
start_wev_target
# shellcheck source=tests/sni.sh
. "$here/../sni.sh"
start_program "$program"
focus_title 'Kolorwart ver. 0.9b'

echo "scale $scale: Enter captures the exact colour under the pointer"
pointer_at 620 20
key Return
wait_until 5 dump_is 336699 || fail "dump holds '$(bmp_pixel "$dump")', not 336699"
pointer_at 120 95 # on wev, 100,75 inside it
key Return
wait_until 5 dump_is "$wev_color" ||
  fail "dump holds '$(bmp_pixel "$dump")' on wev, not $wev_color"

echo "a period of 1 second, Start; the user moves the pointer away"
hide_resting_pointer
key Tab Tab
wtype -M ctrl a -m ctrl
key 1 Tab Tab
# The window's thread is watched from here on: every poll it makes, strace sees.
start strace -p "$program_pid" -e trace=poll -o "$session/polls" 2>"$session/strace.log"
strace_pid=$last_pid
wait_until 5 grep -q attached "$session/strace.log" || fail "strace did not attach"
# The clicks carry the program's monotonic clock in milliseconds; Start comes after this.
before_start=$(monotonic_ms)
key Return
pointer_at 620 40

echo "each period clicks the captured point once, with the left button; Stop ends that"
wait_until 5 wev_pressed 3 || fail "wev received $(wev_presses) presses in 5 s"
# A click gives wev the keyboard. Right after one, long before the next, a swaymsg focus
# command or a key binding moves the keyboard to Kolorwart and back to wev; then Enter on
# Stop (which has the focus since Start) stops.
# moves_keyboard TITLE COMMAND...: right after a click, COMMAND gives TITLE the keyboard.
moves_keyboard() {
  local title=$1 count
  shift
  count=$(wev_presses)
  wait_until 5 wev_pressed $((count + 1)) || fail "the clicks stopped while watching"
  "$@"
  [ "$(focused_title)" = "$title" ] || fail "'$*' left the keyboard with '$(focused_title)'"
}
moves_keyboard 'Kolorwart ver. 0.9b' focus_title 'Kolorwart ver. 0.9b'
swaymsg '[app_id="^wev$"] focus' >/dev/null
[ "$(focused_title)" = wev ] || fail "swaymsg did not give wev the keyboard back"
moves_keyboard 'Kolorwart ver. 0.9b' wtype -M logo k -m logo
wtype -M logo j -m logo
[ "$(focused_title)" = wev ] || fail "a key binding did not give wev the keyboard back"
# The binding and Enter in one go, long before the next click.
count=$(wev_presses)
wait_until 5 wev_pressed $((count + 1)) || fail "the clicks stopped while watching"
wtype -M logo k -m logo -k Return
# Then the keyboard back to wev and a key typed there: wev reports keys in the order it gets
# them, so once it has reported the x, a Return that reached it would have come before.
wtype -M logo j -m logo
wtype x
# keys_in_wev: the symbols of the keys wev has reported, in order.
keys_in_wev() { grep -A1 'wl_keyboard\] key:' "$events" | sed -n 's/^ *sym: *\([^ ]*\).*/\1/p'; }
wait_until 5 bash -c "grep -A1 'wl_keyboard\] key:' '$events' | grep -q 'sym: *x '" ||
  fail "wev did not report the x typed after the keyboard came back to it (keys: $(keys_in_wev | tr '\n' ' '))"
[ "$(keys_in_wev | head -1)" = x ] ||
  fail "the key meant for Stop went to wev (keys: $(keys_in_wev | tr '\n' ' '))"
presses=$(wev_presses)
[ "$(wev_releases)" = "$presses" ] || fail "$(wev_releases) releases for $presses presses"
first=$(wev_buttons 1 | head -1 | sed 's/.*time: \([0-9]*\);.*/\1/')
[ $(((first - before_start) & 0xffffffff)) -ge 950 ] ||
  fail "the first click came $(((first - before_start) & 0xffffffff)) ms after Start"
# Where each press came, from wev's own reports: the last position it was told before it.
awk '/wl_pointer\] (enter|motion):/ {sub(/.*x, y: /, ""); gsub(/,/, ""); at = $1 " " $2}
     /272 \(left\), state: 1/ && !seen[$5]++ {print at}' "$events" | sort -u >"$session/at"
[ "$(cat "$session/at")" = "100.000000 75.000000" ] ||
  fail "clicks landed at: $(cat "$session/at")"
# The gaps between presses, from wev's event times in milliseconds: each within 15 % of 1 s.
wev_buttons 1 | awk '{sub(/.*time: /, ""); t = $1 + 0; if (last) print t - last; last = t}' \
  >"$session/gaps"
awk '$1 < 850 || $1 > 1150 {bad = 1} END {exit bad}' "$session/gaps" ||
  fail "gaps between clicks (ms): $(tr '\n' ' ' <"$session/gaps")"
sleep 2.5
[ "$(wev_presses)" = "$presses" ] || fail "clicks went on after Stop"
kill "$strace_pid"
wait "$strace_pid" 2>/dev/null || true
# No check held the window up: its thread never waited on one connection alone for a while
# (as a read that waits for the compositor's copy in its call does); the event loop polls
# several at once.
grep -q '^poll(' "$session/polls" || fail "strace saw no poll of the window's thread"
! grep -E '^poll\(\[\{fd=[0-9]+, events=POLLIN\}\], 1, [1-9]' "$session/polls" ||
  fail "a check waited for the compositor in the window's thread"
kill -0 "$program_pid" || fail "the program ended"

echo "put away in the scratchpad, the window comes back in front at the icon's activation,"
echo "and at a second start, which ends"
# on_screen TITLE: whether the window with exactly that title is on the screen and has the
# keyboard.
on_screen() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("pid") and node.get("name") == sys.argv[1]:
        sys.exit(0 if node.get("visible") and node.get("focused") else 1)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
sys.exit(1)' "$1"
}
wait_until 5 item_registered || fail "the icon did not register with the watcher"
swaymsg '[title="^Kolorwart ver"] move scratchpad' >/dev/null
! on_screen 'Kolorwart ver. 0.9b' || fail "the window stayed on the screen"
item activate
wait_until 5 on_screen 'Kolorwart ver. 0.9b' || fail "the icon's activation did not bring it back"
swaymsg '[title="^Kolorwart ver"] move scratchpad' >/dev/null
! on_screen 'Kolorwart ver. 0.9b' || fail "the window stayed on the screen"
status=0
timeout 10 "$program" >"$session/second.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "a second start ended with status $status: $(cat "$session/second.log")"
wait_until 5 on_screen 'Kolorwart ver. 0.9b' || fail "a second start did not bring the window back"
mains=$(windows | awk -F'\t' '$7 == "Kolorwart ver. 0.9b"' | wc -l)
[ "$mains" = 1 ] || fail "$mains main windows after a second start"
kill -0 "$program_pid" || fail "the program ended"
echo "PASS: $presses presses at $(cat "$session/at") in wev, gaps (ms) $(tr '\n' ' ' <"$session/gaps")"
