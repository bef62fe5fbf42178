#!/usr/bin/env bash
# Hostile use: a target that changes colour under the pointer, a real Tk button that lights up
# on hover. Captured on its background, it holds the hover colour, which the button shows only
# while the pointer rests on it: with the pointer away, nothing is clicked. Captured on its
# lettering, which keeps its colour, it is clicked with the pointer away, as docs/reliability.md
# advises.
# Usage (inside scripts/xsession.sh): hostile-hover.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1
dump=$HOME/myfile.bmp

clicks=$HOME/clicks.log
cat >"$HOME/button.tcl" <<'TCL'
wm title . hover-button
wm geometry . 240x90+700+300
button .b -text "OK" -font {Helvetica 40 bold} -relief flat -borderwidth 0 -highlightthickness 0 \
  -background "#2060c0" -activebackground "#40a0ff" \
  -foreground "#ffffff" -activeforeground "#ffffff" \
  -command {puts clicked; flush stdout}
pack .b -fill both -expand 1
TCL
start wish "$HOME/button.tcl" >"$clicks"
button=$(window_named hover-button) || fail "the Tk button did not open"
read -r bx by < <(window_origin "$button")
clicked() { grep -c '^clicked' "$clicks" || true; }

start "$program"
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"

# lettering: "X Y" of a white pixel of the button's text, found on the screen.
lettering() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut "$bx" "$by" 240 90 | pnmdepth 255 | pnmtoplainpnm |
    awk 'NR == 2 {w = $1} NR > 3 {for (i = 1; i <= NF; i++) v[n++] = $i}
         END {for (p = 0; p * 3 + 2 < n; p++) if (v[p*3] == 255 && v[p*3+1] == 255 && v[p*3+2] == 255) {
                x = p % w; y = int(p / w); if (x > 20 && x < 220) {print x, y; exit}}}'
}
away() { xdotool mousemove 100 100; }
# screen_colour X Y: what the screen shows at X,Y, as rrggbb.
screen_colour() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut "$1" "$2" 1 1 | pnmdepth 255 | pnmtoplainpnm |
    awk 'NR > 3 {for (i = 1; i <= NF; i++) v[n++] = $i} END {printf "%02x%02x%02x\n", v[0], v[1], v[2]}'
}
# lit: whether the button shows its hover colour (its background's top-left corner).
lit() { [ "$(screen_colour $((bx + 8)) $((by + 8)))" = 40a0ff ]; }

echo "captured on the background, the button gives its hover colour, not clicked with the pointer away"
xdotool mousemove $((bx + 8)) $((by + 8))
wait_until 5 lit ||
  fail "the button shows $(screen_colour $((bx + 8)) $((by + 8))) under the pointer, not its hover colour, after 5 s"
xdotool windowactivate --sync "$main" key Return
wait_for_pixel "$dump" 40a0ff || fail "the capture took '$(bmp_pixel "$dump")', not the hover colour"
xdotool key Tab Tab ctrl+a type 1
xdotool key Tab Tab Return
away
# The first check comes a period after Start: two and a half periods would show its click.
sleep 2.5
[ "$(clicked)" = 0 ] || fail "the button was clicked $(clicked) times"
xdotool key Return  # Stop

echo "captured on its lettering, the button is clicked with the pointer away"
spot=$(lettering) || true
[ -n "$spot" ] || fail "no white lettering found on the button"
read -r lx ly <<<"$spot"
xdotool mousemove $((bx + lx)) $((by + ly))
wait_until 5 lit ||
  fail "the button shows $(screen_colour $((bx + 8)) $((by + 8))) with the pointer on its lettering, not lit, after 5 s"
xdotool key shift+Tab Return
wait_for_pixel "$dump" ffffff || fail "the capture took '$(bmp_pixel "$dump")', not the lettering's white"
away
xdotool key Tab Return
clicked_once() { [ "$(clicked)" -ge 1 ]; }
wait_until 3 clicked_once || fail "the button was not clicked with the pointer away"
echo PASS
