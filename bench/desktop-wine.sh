#!/usr/bin/env bash
# What watching costs the desktop under wine: Kolorwart.exe in a private X session (Xvfb, openbox,
# tint2, which shows wine's tray icons), in a wine prefix of its own; the CPU of wineserver,
# wine's explorer (its tray), Xvfb and tint2 over SECONDS while the program watches a point at
# 1 s with its icon animating, then over SECONDS with the program closed (wineserver and
# explorer end with it: they run for the program alone), side by side. Prints a line per process and the sums.
# Usage (inside scripts/xsession.sh): bench/desktop-wine.sh PATH/TO/Kolorwart.exe [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
seconds=${2:-30}
# shellcheck source=tests/win32/wine-env.sh
. "$here/../tests/win32/wine-env.sh"

# The processes of this prefix by name (wine's own names them by the executable's path).
of_prefix() {
  local pid
  for pid in $(pgrep -f "$1" || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return 0
    fi
  done
}
# A process that has ended (wineserver and explorer end with the last program of the prefix)
# uses nothing more.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
share() { awk -v used="$1" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
  'BEGIN {printf "%.2f", 100 * used / hz / s}'; }

wine "$program" >/dev/null 2>&1 &
wine_pid=$!
main=
for _ in $(seq 150); do
  main=$(xdotool search --onlyvisible --name '^Kolorwart ver. 0.9b$' 2>/dev/null | head -1) && [ -n "$main" ] && break
  sleep 0.2
done
[ -n "$main" ] || { echo "Kolorwart.exe did not open its window" >&2; exit 1; }
names=(wineserver explorer Xvfb tint2)
# Xvfb and tint2 of this session, as scripts/xsession.sh wrote them down.
pids=("$(of_prefix wineserver)" "$(of_prefix 'explorer.exe')" "$(cat "$XSESSION_DIR/xvfb.pid")"
  "$(cat "$XSESSION_DIR/tint2.pid")")
program_pid=$(of_prefix 'Kolorwart.exe')
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
watch_bare_desktop
measure() {
  local before=() i
  for i in "${!pids[@]}"; do before[i]=$(ticks "${pids[i]}"); done
  sleep "$seconds"
  local after
  for i in "${!pids[@]}"; do
    after=$(ticks "${pids[i]}")
    echo $((after >= before[i] ? after - before[i] : 0))  # ended meanwhile: what it used is gone
  done
}
program_before=$(ticks "$program_pid")
mapfile -t with < <(measure)
program_used=$(($(ticks "$program_pid") - program_before))
kill "$program_pid" "$wine_pid" 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
sleep 2
for i in "${!pids[@]}"; do kill -0 "${pids[i]}" 2>/dev/null || pids[i]=0; done
mapfile -t without < <(measure)
sum_with=0 sum_without=0
for i in "${!names[@]}"; do
  echo "${names[i]}: with $(share "${with[i]}") % without $(share "${without[i]}") %"
  sum_with=$((sum_with + with[i])) sum_without=$((sum_without + without[i]))
done
echo "Kolorwart.exe: $(share "$program_used") %"
echo "desktop extra: $(share $((sum_with - sum_without))) %; with the program: $(share $((sum_with - sum_without + program_used))) %"
