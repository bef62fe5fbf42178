#!/usr/bin/env bash
# The Wayland benchmarks in a private headless sway with one 1920x1080 output, run as
# tests/wayland/lib.sh runs the compositor: the probe, then (when given) the event loop's stalls
# while watching for SECONDS, its line of figures written to STALL_OUT, and the time from a pick's
# click to the label showing the point, written to PICK_OUT.
# Usage: bench/wayland.sh PATH/TO/wayland_probe_bench
#          [PATH/TO/stall_bench SECONDS STALL_OUT [PATH/TO/pick_bench PICK_OUT]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# shellcheck source=tests/wayland/lib.sh
. "$here/../tests/wayland/lib.sh"
start_sway 1 "output HEADLESS-1 resolution 1920x1080 position 0 0 bg #336699 solid_color"
KOLORWART_BENCH_POINT="960 540" "$bench" --benchmark_min_time=1 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json
if [ $# -ge 4 ]; then
  "$2" "$3" 960 540 >"$4"
fi
if [ $# -ge 6 ]; then
  "$5" 20 400 300 >"$6"
fi
