#!/usr/bin/env bash
# The check on an output turned a quarter, near its corner, against the check on an unturned
# output, in one private headless sway with both: HEADLESS-1 1920x1080 as it is, HEADLESS-2 the
# same mode turned 90 (a 1080x1920 portrait monitor) right of it. Prints the probe benchmark's
# JSON for the unturned middle, then for the portrait corner, one document a line.
# Usage: bench/wayland-turned.sh PATH/TO/wayland_probe_bench
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# shellcheck source=tests/wayland/lib.sh
. "$here/../tests/wayland/lib.sh"
# A plain background with a picture of many colours in the middle of the portrait output, as a
# window would be; the point read is the plain corner.
python3 "$here/../tests/wayland/pattern.py" 400 300 "$session/window.png"
chmod 644 "$session/window.png"
start_sway 2 "output HEADLESS-1 resolution 1920x1080 position 0 0 bg #336699 solid_color
output HEADLESS-2 resolution 1920x1080 position 1920 0 transform 90 bg $session/window.png center #669933"
for point in "960 540" "1930 10"; do
  KOLORWART_BENCH_POINT=$point "$bench" --benchmark_filter=Probe_Program --benchmark_min_time=1 \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=json |
    python3 -c 'import json, sys; print(json.dumps(json.load(sys.stdin)))'
done
