#!/usr/bin/env bash
# CPU time Kolorwart uses while watching with a 1 second period, its tray icon animating.
# Usage (inside scripts/xsession.sh): cpu.sh PATH/TO/kolorwart SECONDS
# Prints the share of one core, in per cent.
set -euo pipefail
program=$1
seconds=${2:-60}
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
main=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kolorwart ver. 0.9b$' | head -1)
# Watch a point of the bare desktop: it keeps its colour, so every tick also clicks.
xdotool mousemove 1100 800
xdotool windowactivate --sync "$main" key Return
xdotool key Tab Tab ctrl+a type 1
xdotool key Tab Tab Return
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
hz=$(getconf CLK_TCK)
awk -v used=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.3f\n", 100 * used / hz / s}'
