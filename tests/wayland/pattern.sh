#!/usr/bin/env bash
# End to end on headless sway with six outputs at once, turned, flipped, scaled (2 on a turned,
# a flipped and a half-turned one, 1.5 on one mirrored left to right) and placed left of and
# above the layout's 0,0, each showing a picture whose every pixel differs from its neighbours
# and from the pixel mirrored or turned onto it (pattern.py). The platform's reading of points
# at each output's corners, middle and near a corner equals grim's shot of that output (on a
# scaled output, the first device pixel of the logical one), and on outputs of a whole scale
# grim's shot is the picture itself. Then the program, watching a point on the output left of and above 0,0,
# clicks wev there.
# Usage: pattern.sh PATH/TO/kolorwart PATH/TO/wayland_probe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wayland/lib.sh
. "$here/lib.sh"
program=$1
probe=$2

# name, mode, position, transform, scale
outputs="HEADLESS-1 800x600 0,0 90 2
HEADLESS-2 800x600 600,0 270 1
HEADLESS-3 800x600 1200,0 flipped-90 2
HEADLESS-4 640x480 1500,0 180 2
HEADLESS-5 960x720 0,800 flipped 1.5
HEADLESS-6 640x480 -640,-480 normal 1"
config=
while read -r name mode at transform scale; do
  # The picture as the output shows it: the mode, turned by a quarter turn.
  w=${mode%x*} h=${mode#*x}
  case $transform in 90 | 270 | flipped-90 | flipped-270) size="$h $w" ;; *) size="$w $h" ;; esac
  # shellcheck disable=SC2086
  python3 "$here/pattern.py" $size "$session/$name.png"
  chmod 644 "$session/$name.png"
  config+="output $name resolution $mode position ${at/,/ } transform $transform scale $scale"
  config+=" bg $session/$name.png stretch"$'\n'
done <<<"$outputs"
start_sway 6 "$config"

# The outputs as sway placed them: name, x, y, logical width and height, scale.
swaymsg -t get_outputs | python3 -c '
import json, sys
for o in json.load(sys.stdin):
    r = o["rect"]
    print(o["name"], r["x"], r["y"], r["width"], r["height"], o["scale"])' >"$session/placed"
[ "$(wc -l <"$session/placed")" = 6 ] || fail "sway placed $(wc -l <"$session/placed") outputs"

# Points near each output's corners and middle, in the layout.
points=()
while read -r name x y w h scale; do
  for p in "0 0" "$((w - 1)) 0" "0 $((h - 1))" "$((w - 1)) $((h - 1))" "$((w / 2)) $((h / 2))" \
    "3 1" "$((w - 4)) $((h - 2))"; do
    set -- $p
    points+=("$((x + $1)),$((y + $2))")
  done
done <"$session/placed"

echo "the pictures are up: grim's shot of each output is its picture"
shots_match() {
  local name x y w h scale
  while read -r name x y w h scale; do
    grim -o "$name" -s "$scale" -t ppm "$session/$name.ppm" || return 1
  done <"$session/placed"
  python3 "$here/pattern-check.py" pictures "$session" >"$session/pictures.log" 2>&1
}
wait_until 10 shots_match || fail "grim's shots are not the pictures: $(cat "$session/pictures.log")"

echo "the platform reads each point as grim's shot shows it"
"$probe" "${points[@]}" >"$session/probe" 2>"$session/probe.log" ||
  fail "the probe failed: $(cat "$session/probe.log")"
python3 "$here/pattern-check.py" points "$session" <"$session/probe" ||
  fail "the platform read other colours than grim's shots"

echo "on the outputs turned a quarter, once the way sway lays a region there is learned (at the"
echo "first read), each read copies the logical pixel alone"
# Reads of more than this many bytes copied more than one logical pixel (2 x 2 device pixels at
# scale 2, with room for a wider row).
small=256
large=$(awk -v small=$small '
  NR == FNR {name[FNR] = $1; x[FNR] = $2; y[FNR] = $3; w[FNR] = $4; h[FNR] = $5; n = FNR; next}
  $3 == "copied" {
    for (i = 1; i <= n; i++)
      if ($1 >= x[i] && $1 < x[i] + w[i] && $2 >= y[i] && $2 < y[i] + h[i]) break
    if ((name[i] == "HEADLESS-1" || name[i] == "HEADLESS-2") && seen[name[i]]++ && $4 > small)
      print name[i] " at " $1 "," $2 ": " $4 " bytes"
  }' "$session/placed" "$session/probe.log")
[ -z "$large" ] || fail "reads on the turned outputs copied more than one pixel: $(echo "$large" | tr '\n' ';')"

echo "a watch on the output left of and above 0,0 clicks wev where it was captured"
start_pointer
swaymsg focus output HEADLESS-2 >/dev/null
start "$program"
wait_until 10 has_window 'Kolorwart ver. 0.9b' || fail "the main window did not open"
swaymsg focus output HEADLESS-6 >/dev/null
start_wev 20 20 200 150 # on HEADLESS-6: -620,-460 in the layout
[ "$(window_titled wev)" = "-620 -460 200 150" ] || fail "wev is at $(window_titled wev)"
focus_title 'Kolorwart ver. 0.9b'
pointer_at -520 -385 # on wev, 100,75 inside it
key Return
wait_until 5 test -f "$HOME/myfile.bmp" || fail "no capture"
hide_resting_pointer
key Tab Tab
wtype -M ctrl a -m ctrl
key 1 Tab Tab Return
pointer_at 1800 200
wait_until 5 wev_pressed 2 || fail "wev received $(wev_presses) presses in 5 s"
awk '/wl_pointer\] (enter|motion):/ {sub(/.*x, y: /, ""); gsub(/,/, ""); at = $1 " " $2}
     /272 \(left\), state: 1/ && !seen[$5]++ {print at}' "$events" | sort -u >"$session/at"
[ "$(cat "$session/at")" = "100.000000 75.000000" ] ||
  fail "clicks landed at: $(cat "$session/at")"
echo "PASS: ${#points[@]} points on 6 outputs as grim shows them; clicks at $(cat "$session/at") in wev"
