#!/usr/bin/env bash
# End to end under wine: Kolorwart.exe in a private X session with tint2, driven with xdotool.
# Usage (inside scripts/xsession.sh): e2e.sh PATH/TO/Kolorwart.exe PATH/TO/click_target.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/../e2e/lib.sh"
# shellcheck source=tests/win32/wine-env.sh
. "$here/wine-env.sh"
program=$1
target_program=$2

echo "the executable carries its version record"
for text in 0.9.1.1 "Monitorowanie przyciskow" Kolorwart.exe; do
  strings -el "$program" | grep -q "$text" || fail "no '$text' in the version record"
done

# wine_window TITLE [SECONDS]: window_named, asked again while wine's short-lived helper
# windows make xdotool's search give up early.
wine_window() {
  local until=$((SECONDS + ${2:-30})) id
  while [ $SECONDS -lt $until ]; do
    id=$(window_named "$1" $((until - SECONDS))) && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

drive_d=$HOME/drive-d
mkdir -p "$drive_d"
map_d() { ln -sfn "$drive_d" "$WINEPREFIX/dosdevices/d:"; }
unmap_d() { rm -f "$WINEPREFIX/dosdevices/d:"; }
map_d
dump=$drive_d/myfile.bmp

# The click target covers the screen's top-left corner, 0,0 to 199,199, each pixel of it painted
# with the colour of its place (tests/wayland/pattern.py); the pixel at 0,0 is black, the colour
# a fresh program watches for.
target_log=$HOME/target.log
# shellcheck source=tests/win32/target-log.sh
. "$here/target-log.sh"
start wine "$target_program" "Z:$target_log" 0 0 pattern
target=$(wine_window 'ClickTarget [0-9]+( at [0-9]+,[0-9]+)?' 30) ||
  fail "the click target did not open"
read -r tx ty < <(window_origin "$target")
[ "$tx $ty" = "0 0" ] || fail "the click target is at $tx,$ty, not at 0,0"
# pointer_on_target X Y: moves the pointer to X,Y on the click target and waits until wine has
# it there (the target's title says where the pointer last moved on it), so that the program
# asking for the pointer next gets this place, not the one before.
pointer_on_target() {
  xdotool mousemove $((tx + $1)) $((ty + $2))
  wait_until 10 bash -c "xdotool getwindowname $target | grep -q ' at $1,$2\$'"
}

start wine "$program"
main=$(wine_window 'Kolorwart ver. 0.9b' 30) || fail "Kolorwart.exe did not open its window"
read -r mx my < <(window_origin "$main")
read -r width height < <(window_size "$main")
menu=$((height - 68))

echo "the window has a client area of 249 x 68 below its menu bar"
[ "$width" = 249 ] || fail "window width $width, not 249"
[ "$menu" -ge 12 ] && [ "$menu" -le 40 ] || fail "height $height leaves $menu px for the menu bar"

echo "Start before any capture: an error box, and no click at 0,0"
xdotool windowactivate --sync "$main" key Tab Tab ctrl+a type 1
xdotool key Tab Tab Return
window_named Kolorwart 10 >/dev/null || fail "no error box for Start before a capture"
xdotool key Return
no_window_named Kolorwart 10 || fail "Enter did not close the error box"
sleep 2.5
[ "$(target_presses)" = 0 ] || fail "Start before a capture clicked 0,0 $(target_presses) times"

echo "Enter captures the pixel under the pointer into d:\\myfile.bmp: exactly the target's colour"
echo "at its corners and inside"
points=(117 64 199 0 0 199 199 199 1 2)
mapfile -t colours < <(pattern_colours "${points[@]}")
xdotool mousemove $((tx + 100)) $((ty + 100))
xdotool windowactivate --sync "$main" key shift+Tab
for i in "${!colours[@]}"; do
  x=${points[2 * i]} y=${points[2 * i + 1]}
  pointer_on_target "$x" "$y" || fail "wine did not see the pointer at $x,$y of the target"
  xdotool key Return
  wait_for_pixel "$dump" "${colours[i]}" 10 ||
    fail "at $x,$y d:\\myfile.bmp holds '$(bmp_pixel "$dump")', the target ${colours[i]}"
done

echo "with d: unmapped, the error box appears and the capture still holds"
unmap_d
rm -f "$dump"
pointer_on_target 50 150 || fail "wine did not see the pointer at 50,150 of the target"
xdotool key Return
window_named Kolorwart 10 >/dev/null || fail "no error box"
xdotool key Return
no_window_named Kolorwart 10 || fail "Enter did not close the error box"
[ ! -e "$dump" ] || fail "a dump was written with d: unmapped"
map_d

echo "Start with 1 second clicks the last captured point once a second"
xdotool windowactivate --sync "$main" key Tab Return
xdotool mousemove 40 900
wait_until 8 bash -c "[ \$(grep -c '^press' $target_log) -ge 4 ]" ||
  fail "the target has $(target_presses) clicks 8 s after Start"
gaps=$(target_period 0 1000) || fail "gaps between clicks (ms):$gaps, not 1000 +- 15 %"
echo "gaps (ms):$gaps"
[ "$(target_spots 0)" = "50 150" ] || fail "clicks landed at $(target_spots 0 | tr '\n' ';'), not at 50,150"

echo "the tray icon docks and animates; minimise hides, a double click restores"
# wine_icon: "ID X Y" of wine's tray icon window, X Y relative to the panel slot it sits in.
wine_icon() {
  xwininfo -root -tree | awk '/\("explorer.exe" "explorer.exe"\) +16x16/ && !found {
    n = split($(NF - 1), at, "+"); print $1, at[n - 1], at[n]; found = 1 } END { exit !found }'
}
wait_until 10 wine_icon >/dev/null || fail "no tray icon"
# Seen under load, in about one run of four: wine's explorer moves the docked icon's X window to the
# screen's corner, in the panel's coordinates (-6,-1002 in its slot), so the icon stays out of
# sight in its slot for good. That window is explorer's, not the program's; the test puts it
# back at 0,0 in its slot and looks there.
icon_in_slot() {
  local id x y
  read -r id x y < <(wine_icon) || return 1
  [ "$x $y" = "0 0" ] || xdotool windowmove "$id" 0 0
}
# animates: whether the icon shows at least 3 pictures in 8 looks at least 0.1 s apart (a frame
# lasts 0.2 s). Asked again for a while: wine's tray may dock and draw the icon late.
animates() {
  icon_in_slot || return 1
  read -r ix iy < <(xwininfo -id "$(wine_icon | cut -d' ' -f1)" |
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {print x, $NF}')
  pictures=$(for _ in $(seq 8); do screen_md5 "$ix" "$iy" 16 16; sleep 0.1; done | sort -u | wc -l)
  [ "$pictures" -ge 3 ]
}
pictures=0
for _ in $(seq 6); do animates && break; done
[ "$pictures" -ge 3 ] || fail "the tray icon showed $pictures pictures in 0.8 s, six times over"
xdotool windowminimize "$main"
wait_until 10 bash -c "[ \"\$(xwininfo -id $main | awk '/Map State:/ {print \$NF}')\" = IsUnMapped ]" ||
  fail "minimising did not hide the window"
count=$(target_presses)
wait_until 5 bash -c "[ \$(grep -c '^press' $target_log) -gt $count ]" ||
  fail "the clicks stopped while the window was hidden"
xdotool mousemove $((ix + 8)) $((iy + 8)) click --repeat 2 --delay 80 1
main=$(window_named 'Kolorwart ver. 0.9b' 10) || fail "a double click on the icon did not restore"

echo "the icon's menu: Stop and Start while the window is behind the clicked target; Przywróć"
# tray_menu LINE [idle]: opens the icon's menu with a right click, just after a tick's click
# (unless idle), and clicks its line LINE (1: Przywróć, 2: Start/Stop, 3: Zamknij), one of the
# three equal rows of the menu's window.
# (The menu is a window of the program's that was not shown before; the icon's tooltip may be
# shown before and gone after.)
program_windows() { { xdotool search --onlyvisible --class kolorwart.exe 2>/dev/null || true; } | sort; }
new_program_window() { comm -13 <(echo "$1") <(program_windows) | head -1; }
a_program_window_besides() { [ -n "$(new_program_window "$1")" ]; }
tray_menu() {
  local windows count popup px py pw ph
  if [ "${2:-}" != idle ]; then
    count=$(target_presses)
    wait_until 5 bash -c "[ \$(grep -c '^press' $target_log) -gt $count ]" ||
      fail "no tick clicked the target in the 5 s before the icon's menu was to open"
  fi
  windows=$(program_windows)
  icon_in_slot || true
  xdotool mousemove $((ix + 8)) $((iy + 8)) click 3
  wait_until 10 a_program_window_besides "$windows" || fail "a right click on the icon opened no menu"
  popup=$(new_program_window "$windows")
  read -r px py < <(window_origin "$popup")
  read -r pw ph < <(window_size "$popup")
  xdotool mousemove $((px + pw / 2)) $((py + (2 * $1 - 1) * ph / 6)) click 1
}
tray_menu 2
sleep 0.5
stays_put 2.5 target_presses || fail "clicks went on after Stop in the icon's menu"
count=$(target_presses)
tray_menu 2 idle
wait_until 5 bash -c "[ \$(grep -c '^press' $target_log) -gt $((count + 1)) ]" ||
  fail "Start in the icon's menu did not start the watch"
xdotool windowminimize "$main"
wait_until 10 bash -c "[ \"\$(xwininfo -id $main | awk '/Map State:/ {print \$NF}')\" = IsUnMapped ]" ||
  fail "minimising did not hide the window"
tray_menu 1
main=$(window_named 'Kolorwart ver. 0.9b' 10) || fail "Przywróć in the icon's menu did not restore"

echo "a second start brings the minimised window back and ends at once; one window stays"
xdotool windowminimize "$main"
wait_until 10 bash -c "[ \"\$(xwininfo -id $main | awk '/Map State:/ {print \$NF}')\" = IsUnMapped ]" ||
  fail "minimising did not hide the window"
status=0
timeout 60 wine "$program" >"$HOME/second.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "a second Kolorwart.exe ended with status $status"
main=$(window_named 'Kolorwart ver. 0.9b' 10) || fail "a second start did not restore the window"
mains=$(xdotool search --onlyvisible --name '^Kolorwart ver. 0.9b$' | wc -l)
[ "$mains" = 1 ] || fail "$mains main windows after a second start"

echo "\"Help i info\" opens INFO, ticks go on while it is open, Enter closes it"
read -r mx my < <(window_origin "$main")
xdotool mousemove $((mx + 30)) $((my + menu / 2)) click 1
info=$(window_named INFO 10) || fail "no INFO window"
xdotool mousemove 40 900
count=$(target_presses)
wait_until 5 bash -c "[ \$(grep -c '^press' $target_log) -gt $count ]" ||
  fail "the clicks stopped while INFO was open"
# The clicks make the target the active window, and a tick's click may take the activation
# between activating INFO and the key: up to 3 tries.
for _ in 1 2 3; do
  xdotool windowactivate --sync "$info" key Return
  if no_window_named INFO 3; then break; fi
done
no_window_named INFO 1 || fail "Enter did not close INFO"

echo "Esc closes INFO as Spadam does"
read -r mx my < <(window_origin "$main")
xdotool mousemove $((mx + 30)) $((my + menu / 2)) click 1
info=$(window_named INFO 10) || fail "no INFO window"
# A tick's click may take the activation between activating INFO and the key: up to 3 tries.
for _ in 1 2 3; do
  xdotool windowactivate --sync "$info" key Escape
  if no_window_named INFO 3; then break; fi
done
no_window_named INFO 1 || fail "Esc did not close INFO"

echo "Stop ends the clicks"
# A tick's click may take the activation between activating the window and the key: up to 3
# tries, each only while the clicks still go on.
for _ in 1 2 3; do
  xdotool windowactivate --sync "$main" key Return
  sleep 0.5
  if stays_put 2.5 target_presses; then break; fi
done
stays_put 2.5 target_presses || fail "clicks went on after Stop"

echo "every press came with its release, all at the captured point"
target_paired || fail "presses and releases do not pair: $(awk '{print $1}' "$target_log" | uniq -c | tr '\n' ' ')"
[ "$(target_spots 0)" = "50 150" ] || fail "clicks landed at $(target_spots 0 | tr '\n' ';')"

echo "a click on the capture button picks: the next click takes the target's black corner pixel,"
echo "and the target logs no click"
count=$(target_presses)
read -r mx my < <(window_origin "$main")
# The hooks are set while the button's click is handled, and then the button says "Kliknij
# punkt...": the test waits until the middle of the button, inside its focus frame, shows another
# picture and keeps it for a fifth of a second (the pushed look lasts only while the button is
# down).
button_middle() { screen_md5 $((mx + 6)) $((my + menu + 46)) 141 13; }
xdotool mousemove $((mx + 76)) $((my + menu + 52))
idle_button=$(button_middle)
xdotool click 1
says_pick() { [ "$(button_middle)" != "$idle_button" ] && stays_put 0.2 button_middle; }
wait_until 10 says_pick || fail "the capture button looked the same 10 s after the click on it"
xdotool mousemove "$tx" "$ty" click 1
wait_for_pixel "$dump" 000000 10 || fail "d:\\myfile.bmp holds '$(bmp_pixel "$dump")' after the pick"
stays_put 1 target_presses || fail "the target logged a click after the pick"
[ "$(target_presses)" = "$count" ] || fail "the target logged the pick's click"
xdotool mousemove $((tx + 100)) $((ty + 100)) click 1
wait_until 5 bash -c "[ \$(grep -c '^press' $target_log) -gt $count ]" ||
  fail "a click after the pick did not reach the target"

echo "PASS"
