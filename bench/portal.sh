#!/usr/bin/env bash
# Runs portal_bench on a headless GNOME with the real portal, answering its approval dialog,
# with a window of wev showing (frames keep their size; nothing on the screen moves). Then, when
# given STALL_BENCH, the real form watching on the portal for SECONDS: the event loop's stalls
# (one line "stall of the event loop ..."), and the CPU that the program, PipeWire and the compositor use
# meanwhile ("cpu while watching ..."; the program's figure counts the benchmark's own 1 ms timer,
# which measures the stalls: bench/desktop-portal.sh has the program's own).
# Usage (inside tests/portal/gnome-session.sh): portal.sh PATH/TO/portal_bench
#   PATH/TO/gnome_screen PROBES SECONDS [PATH/TO/stall_bench]
set -euo pipefail
bench=$1 screen=$2 probes=$3 seconds=$4 stall=${5:-}
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/../tests/portal/lib.sh" "$bench" "$screen"
start_wev
"$bench" "$probes" "$seconds" 700 300 &
pid=$!
started_pids+=($pid)
approve
wait "$pid" || { cat "$KOLORWART_SESSION_LOGS"/portal.log >&2; exit 1; }

[ -n "$stall" ] || exit 0
# The CPU time, in clock ticks, of the processes of these names that this session runs.
ticks_of() {
  local pid total=0
  for pid in $(pgrep -u "$(id -u)" -x "$1"); do
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat")))
  done
  echo "$total"
}
KOLORWART_PLATFORM=portal "$stall" "$seconds" 700 300 >"$HOME/stall.json" &
pid=$!
started_pids+=("$pid")
approve
sleep 2  # the session is open and the watch has begun
before=("$(awk '{print $14 + $15}' "/proc/$pid/stat")" "$(ticks_of pipewire)" "$(ticks_of mutter)")
sleep $((seconds - 4))
after=("$(awk '{print $14 + $15}' "/proc/$pid/stat")" "$(ticks_of pipewire)" "$(ticks_of mutter)")
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || { echo "stall_bench ended with status $status: $(cat "$HOME/stall.json")" >&2; exit 1; }
python3 - "$HOME/stall.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
print(f"stall of the event loop while watching ({s['checks']} checks at 1 s): "
      f"longest {s['longest_ms']:.1f} ms, p99 {s['p99_ms']:.1f} ms (target p99 <= 20 ms)")
PY
awk -v hz="$(getconf CLK_TCK)" -v s=$((seconds - 4)) -v p=$((after[0] - before[0])) \
  -v w=$((after[1] - before[1])) -v m=$((after[2] - before[2])) 'BEGIN {
  printf "cpu while watching, the 1 ms stall timer included: program %.2f %%, PipeWire %.2f %%, compositor %.2f %% of a core\n",
    100 * p / hz / s, 100 * w / hz / s, 100 * m / hz / s }'
