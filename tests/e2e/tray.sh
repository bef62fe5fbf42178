#!/usr/bin/env bash
# End to end with a real tray host (tint2, XEmbed): the animated icon docks; minimising hides
# the window into it while watching goes on; a double click on the icon brings it back. The
# icon's menu (a right click) stops and starts the watch and brings the window back. A second
# start brings the hidden window back and ends.
# Usage (inside scripts/xsession.sh): tray.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1
start_xev

start "$program"
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"

echo "the icon docks in the notification area and animates"
# The icon's window, as docked: "ID X Y" of a 16 x 16 window of the program's.
tray_icon() {
  xwininfo -root -tree | awk '/"kolorwart": \("kolorwart" "kolorwart"\) +16x16/ && !found {
    split($NF, at, "+"); print $1, at[2], at[3]; found = 1 } END { exit !found }'
}
wait_until 5 tray_icon >/dev/null || fail "no 16 x 16 icon window"
read -r icon ix iy < <(tray_icon)
[ "$iy" -ge 990 ] || fail "the icon is at $ix,$iy, not in the panel at the bottom"
pictures=$(for _ in $(seq 8); do screen_md5 "$ix" "$iy" 16 16; sleep 0.1; done | sort -u | wc -l)
[ "$pictures" -ge 3 ] || fail "the icon showed $pictures pictures in 0.8 s"

hidden() { [ "$(map_state "$main")" = IsUnMapped ] && ! in_client_list "$main"; }
shown() { [ "$(map_state "$main")" = IsViewable ] && in_client_list "$main"; }
# restore: a double click on the icon, just after a tick has put the pointer back on xev.
restore() {
  local before
  before=$(presses)
  wait_for_presses $((before + 1)) 3 || fail "no click reached xev within 3 s while watching at 1 s"
  xdotool mousemove $((ix + 8)) $((iy + 8)) click --repeat 2 --delay 80 1
  wait_until 5 shown || fail "a double click on the icon did not bring the window back"
  [ "$(xdotool getwindowname "$main")" = 'Kolorwart ver. 0.9b' ] || fail "the caption changed"
}

echo "watching a real client, then minimising: the window hides into the icon"
xdotool mousemove $((cx + 200)) $((cy + 150)) key Return
wait_for_pixel "$HOME/myfile.bmp" ffffff || fail "the capture did not take xev's white"
xdotool key Tab Tab ctrl+a type 1
xdotool key Tab Tab Return
xdotool windowminimize "$main"
wait_until 5 hidden || fail "minimising did not hide the window and its taskbar entry"

echo "a single click on the icon does nothing; the clicks go on while hidden"
xdotool mousemove $((ix + 8)) $((iy + 8)) click 1
count=$(presses)
wait_for_presses $((count + 2)) 5 ||
  fail "the clicks stopped while the window was hidden"
# Two ticks after the click: a window it brought back would have been shown long before (a
# double click shows it in a fraction of a second).
hidden || fail "a single click on the icon changed the window"

# menu LINE: opens the icon's menu with a right click, just after a tick has put the pointer
# back on xev (while watching), and chooses its line LINE (1: Przywróć, 2: Start/Stop,
# 3: Zamknij) with the keyboard, which the open menu holds.
# (The menu is a window of the program's that was not shown before; the icon's tooltip may be
# shown before and gone after.)
visible_windows() { { xdotool search --onlyvisible --class kolorwart 2>/dev/null || true; } | sort; }
a_window_besides() { [ -n "$(comm -13 <(echo "$1") <(visible_windows))" ]; }
menu() {
  local before windows
  if [ "${2:-}" != idle ]; then
    before=$(presses)
    wait_for_presses $((before + 1)) 3 || fail "no click reached xev within 3 s while watching at 1 s"
  fi
  windows=$(visible_windows)
  xdotool mousemove $((ix + 8)) $((iy + 8)) click 3
  wait_until 5 a_window_besides "$windows" ||
    fail "a right click on the icon opened no menu"
  xdotool key $(printf 'Down %.0s' $(seq "$1")) Return
}
echo "the menu's Stop, with the window hidden: the clicks end; its Start: they come again"
menu 2
sleep 0.3
stays_put 2 presses || fail "clicks went on after Stop in the icon's menu"
hidden || fail "Stop in the icon's menu showed the window"
count=$(presses)
menu 2 idle
wait_for_presses $((count + 2)) 5 || fail "Start in the icon's menu did not start the watch"
echo "the menu's Przywróć brings the window back"
menu 1
wait_until 5 shown || fail "Przywróć in the icon's menu did not bring the window back"
xdotool windowminimize "$main"
wait_until 5 hidden || fail "minimising did not hide the window again"

echo "a double click restores it; a second minimise works again"
restore
xdotool windowminimize "$main"
wait_until 5 hidden || fail "the second minimise did not hide the window"
restore

echo "a second start brings the hidden window back and ends at once; one window stays"
xdotool windowminimize "$main"
wait_until 5 hidden || fail "the third minimise did not hide the window"
status=0
timeout 10 "$program" >"$HOME/second.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "a second start ended with status $status: $(cat "$HOME/second.log")"
wait_until 5 shown || fail "a second start did not bring the window back"
mains=$(xdotool search --onlyvisible --name '^Kolorwart ver. 0.9b$' | wc -l)
[ "$mains" = 1 ] || fail "$mains main windows after a second start"

echo "Stop, and the clicks end"
# Start and Stop are one button, 152,40 97 x 25 in the client area, under the menu bar.
read -r mx my < <(window_origin "$main")
read -r _ height < <(window_size "$main")
xdotool mousemove $((mx + 152 + 48)) $((my + height - 68 + 40 + 12)) click 1
sleep 0.3
stays_put 2 presses || fail "clicks went on after Stop"
echo "PASS"
