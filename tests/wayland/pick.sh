#!/usr/bin/env bash
# End to end on headless sway with its default focus_follows_mouse yes, over a background whose
# every pixel differs from its neighbours (pattern.py): picks in a row, each started by a click on
# the capture button, take the exact point and colour of their click, on wev and on the
# background, without the click reaching wev; Esc and a right click give a pick up and change
# nothing. Another program's overlay (swaynag on the overlay layer) under the pointer: on sway
# 1.7, which keeps it above Kolorwart's, the platform's capture says so, a pick's click there
# goes to that overlay and picks nothing, and the pick goes on off it; on sway 1.10, which puts
# Kolorwart's on top, the capture finds the point and the pick takes it with swaynag's colour as
# shown. The watch then clicks the last picked point.
# Usage: pick.sh PATH/TO/kolorwart PATH/TO/wayland_probe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wayland/lib.sh
. "$here/lib.sh"
program=$1
probe=$2
dump=$HOME/myfile.bmp

# The picture repeats every 256 pixels (its colours are taken mod 256): tiled, it is the same.
python3 "$here/pattern.py" 256 256 "$session/pattern.png"
chmod 644 "$session/pattern.png"
sway_focus_follows_mouse=yes
start_sway 1 "output HEADLESS-1 resolution 1280x1024 position 0 0 bg $session/pattern.png tile"
layout_origin="0 0"
start_pointer
start_wev_target
start_program "$program"
read -r wx wy ww wh < <(window_titled 'Kolorwart ver. 0.9b')
client_y=$((wy + wh - 68))                         # below the menu bar
button_x=$((wx + 76)) button_y=$((client_y + 52))  # the capture button's middle
start_x=$((wx + 200))                              # Start, on the same row
bx=1001 by=903                                     # the background, clear of every window
bg_color=$(screen_pixel $bx $by)

# crosshair_at X Y: whether the pick's crosshair shows there (a black line to its right, which
# the arrow has not): headless sway draws the pointer into the screen image.
crosshair_at() { [ "$(screen_pixel $(($1 + 5)) "$2")" = 000000 ]; }
no_crosshair_at() { ! crosshair_at "$@"; }
wev_button_events() { grep -c 'wl_pointer\] button:' "$events" || true; }
wev_buttons_over() { [ "$(wev_button_events)" -gt "$1" ]; }
# window_shot FILE: the program's window as the screen shows it.
window_shot() { grim -g "$wx,$wy ${ww}x$wh" -t ppm "$1"; }
shows() { window_shot "$session/now.ppm" && cmp -s "$session/now.ppm" "$1"; }
# start_pick X Y: a click on the capture button starts a pick; the pointer goes to X,Y and shows
# the crosshair there.
start_pick() {
  click "$button_x" "$button_y"
  pointer_at "$1" "$2"
  wait_until 10 crosshair_at "$1" "$2" || fail "no crosshair at $1,$2 after the click on the button"
}
# pick_at X Y COLOUR: a pick whose click, as a hand gives it, at X,Y takes COLOUR and reaches
# nobody.
pick_at() {
  local before
  before=$(wev_button_events)
  start_pick "$1" "$2"
  swaymsg seat seat0 cursor press button1 >/dev/null
  sleep 0.3
  swaymsg seat seat0 cursor release button1 >/dev/null
  wait_until 5 dump_is "$3" ||
    fail "dump holds '$(bmp_pixel "$dump")' after the pick at $1,$2, not $3"
  ! crosshair_at "$1" "$2" || fail "the crosshair stayed after the pick at $1,$2"
  [ "$(wev_button_events)" = "$before" ] || fail "wev received the click of the pick at $1,$2"
}

echo "picks in a row take the exact point and colour of their click, which reaches nobody"
pointer_at 120 95 # on wev, 100,75 inside it
! crosshair_at 120 95 || fail "the pointer looks like the crosshair before any pick"
pick_at $bx $by "$bg_color"
pick_at 120 95 "$wev_color"
pick_at $bx $by "$bg_color"

echo "Esc and a right click give a pick up: nothing changes, and the next click reaches wev"
pointer_at 120 95
window_shot "$session/before.ppm"
cp "$dump" "$session/dump.bmp"
# give_up HOW: Esc, or a right click.
give_up() {
  case $1 in
    Esc) wtype -k Escape ;;
    *) swaymsg seat seat0 cursor press button3 >/dev/null
       swaymsg seat seat0 cursor release button3 >/dev/null ;;
  esac
}
for cancel in Esc "right click"; do
  before=$(wev_button_events)
  start_pick 120 95
  ! shows "$session/before.ppm" || fail "the window does not say that a pick runs"
  give_up "$cancel"
  wait_until 5 shows "$session/before.ppm" || fail "the window differs after $cancel"
  ! crosshair_at 120 95 || fail "the crosshair stayed after $cancel"
  cmp -s "$dump" "$session/dump.bmp" || fail "$cancel changed the dump"
  [ "$(wev_button_events)" = "$before" ] || fail "wev received $cancel"
  ! grep -q 'wl_keyboard\] key:' "$events" || fail "wev received the key of $cancel"
  click 120 95
  wait_until 5 wev_buttons_over "$before" ||
    fail "a click after $cancel did not reach wev"
done

echo "another program's overlay under the pointer: as the compositor stacks the two overlays"
nx=900 ny=1015 # on swaynag's bar along the bottom, clear of its text
nag_free=$(screen_pixel $nx $ny)
start swaynag -y overlay -e bottom -m "an overlay in the way"
nag_pid=$last_pid
nag_shows() { [ "$(screen_pixel $nx $ny)" != "$nag_free" ]; }
wait_until 5 nag_shows || fail "swaynag did not show"
pointer_at 620 40
[ "$("$probe" pointer 2>&1)" = "620 40" ] || fail "the probe did not find the pointer at 620,40"
nag_color=$(screen_pixel $nx $ny) # as the user sees it, the pointer away
# sway 1.7 keeps an overlay shown earlier above ours; sway 1.10 stacks ours, the later, on top.
read -r major minor < <(sway --version | sed -E 's/.* ([0-9]+)\.([0-9]+).*/\1 \2/')
if [ "$major" -eq 1 ] && [ "$minor" -lt 10 ]; then
  echo "  (sway $major.$minor: swaynag above; the capture says so, the pick goes on off it)"
  pointer_at $nx $ny
  ! "$probe" pointer >"$session/probe.log" 2>&1 || fail "the probe found the pointer over swaynag"
  grep -q "overlay.*close it or move the pointer off it" "$session/probe.log" ||
    fail "the error says: $(cat "$session/probe.log")"
  before=$(wev_button_events)
  click "$button_x" "$button_y"
  pointer_at $nx $ny
  # Until swaynag sets its own, the pointer keeps the image it had over Kolorwart's overlay.
  wait_until 5 no_crosshair_at $nx $ny || fail "the crosshair shows over swaynag"
  swaymsg seat seat0 cursor press button1 >/dev/null
  swaymsg seat seat0 cursor release button1 >/dev/null
  sleep 0.5
  dump_is "$bg_color" || fail "the click on swaynag picked '$(bmp_pixel "$dump")'"
  pointer_at 110 90
  wait_until 10 crosshair_at 110 90 || fail "no crosshair on wev after the click on swaynag"
  swaymsg seat seat0 cursor press button1 >/dev/null
  swaymsg seat seat0 cursor release button1 >/dev/null
  wait_until 5 dump_is "$wev_color" || fail "dump holds '$(bmp_pixel "$dump")' after the pick on wev"
  [ "$(wev_button_events)" = "$before" ] || fail "wev received the pick's click"
else
  echo "  (sway $major.$minor: ours above; the capture finds the point, the pick takes swaynag's colour)"
  pointer_at $nx $ny
  [ "$("$probe" pointer 2>&1)" = "$nx $ny" ] || fail "the probe did not find the pointer at $nx,$ny over swaynag"
  pick_at $nx $ny "$nag_color"
  kill -0 "$nag_pid" || fail "swaynag ended under the pick"
  wait_until 5 nag_shows || fail "swaynag no longer shows after the pick on it"
  pick_at 110 90 "$wev_color"
fi
kill "$nag_pid"

echo "watching clicks the last picked point exactly"
pointer_at "$button_x" "$button_y"
focus_title 'Kolorwart ver. 0.9b'
key Tab Tab
wtype -M ctrl a -m ctrl
key 1
presses=$(wev_presses)
click "$start_x" "$button_y"
wait_until 10 wev_pressed $((presses + 1)) || fail "no click on wev within 10 s of Start"
click "$start_x" "$button_y" # Stop
awk '/wl_pointer\] (enter|motion):/ {sub(/.*x, y: /, ""); gsub(/,/, ""); at = $1 " " $2}
     /272 \(left\), state: 1/ && !seen[$5]++ {print at}' "$events" | tail -n +$((presses + 1)) |
  sort -u >"$session/at"
[ "$(cat "$session/at")" = "90.000000 70.000000" ] ||
  fail "the watch clicked at: $(cat "$session/at")"

kill -0 "$program_pid" || fail "the program ended"
echo "PASS"
