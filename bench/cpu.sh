#!/usr/bin/env bash
# CPU time Kolorwart uses while watching with a 1 second period, its tray icon animating.
# Usage (inside scripts/xsession.sh): cpu.sh PATH/TO/kolorwart SECONDS
# Prints the share of one core, in per cent.
set -euo pipefail
# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
program=$1
seconds=${2:-60}
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
watch_bare_desktop
before=$(ticks "$pid")
sleep "$seconds"
after=$(ticks "$pid")
hz=$(getconf CLK_TCK)
awk -v used=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.3f\n", 100 * used / hz / s}'
