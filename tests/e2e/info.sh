#!/usr/bin/env bash
# End to end: the menu bar's "Help i info" opens the modal window "INFO"; Enter, Space and
# Escape close it.
# Usage (inside scripts/xsession.sh): info.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

start "$program"
program_pid=$last_pid
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"
read -r mx my < <(window_origin "$main")
read -r _ main_height < <(window_size "$main")
menu=$((main_height - 68))

open_info() {
  xdotool mousemove $((mx + 30)) $((my + menu / 2)) click 1
  window_named INFO 5 || fail "no INFO window after a click on \"Help i info\""
}

echo "a click on \"Help i info\" opens INFO, 436 x 435, without a close box"
info=$(open_info)
[ "$(window_size "$info")" = "436 435" ] || fail "INFO is $(window_size "$info")"
functions=$(xprop -id "$info" _MOTIF_WM_HINTS | awk -F'[ ,=]+' '{print $3}')
[ $((functions & 0x20)) = 0 ] || fail "INFO can be closed from its title bar (functions $functions)"

echo "the main window takes no input meanwhile"
# INFO opens over the main window: move it aside, so that the click reaches the main window's
# "Pobierz wsp. i kolor" and only the modality can stop it.
xdotool windowmove "$info" 700 300
wait_until 5 bash -c "[ \"\$(xwininfo -id $info | awk '/Absolute upper-left X/ {print \$NF}')\" -ge 700 ]" ||
  fail "INFO could not be moved aside"
xdotool mousemove $((mx + 70)) $((my + menu + 52))
# The window under the pointer is the main window's frame, with the main window inside it.
under=$(xdotool getmouselocation --shell | awk -F= '/^WINDOW=/ {print $2}')
xwininfo -tree -id "$under" | grep -ciw "$(printf '0x%x' "$main")" >/dev/null ||
  fail "the pointer is over window $under, not over the main window"
xdotool click 1

echo "Enter closes INFO; it opens again and Space closes it, and again Escape"
xdotool key Return
no_window_named INFO || fail "Enter did not close INFO (or the click on the main window took it)"
# The program takes events in order: with INFO closed, the click has surely been dealt with.
[ ! -e "$HOME/myfile.bmp" ] || fail "the main window captured while INFO was open"
open_info >/dev/null
xdotool key space
no_window_named INFO || fail "Space did not close INFO"
open_info >/dev/null
xdotool key Escape
no_window_named INFO || fail "Escape did not close INFO"
kill -0 "$program_pid" || fail "the program ended"
echo "PASS"
