#!/usr/bin/env bash
# What watching costs the desktop under wine: Kolorwart.exe in a private X session (Xvfb, openbox,
# tint2, which shows wine's tray icons), in a wine prefix of its own; the CPU of wineserver,
# wine's explorer (its tray), Xvfb, openbox and tint2 over SECONDS while the program watches a
# point at 1 s with its icon animating, then over SECONDS with the program closed (wineserver and
# explorer end with it: they run for the program alone), side by side. Given BARE (bare_tray.exe,
# tests/win32/BareTray.cpp), the same over SECONDS a third time with that alone: the program's
# tray pictures changed every 200 ms and nothing else, what any program animating its tray icon
# at that pace costs this desktop. Prints a line per process and the sums.
# Usage (inside scripts/xsession.sh): bench/desktop-wine.sh PATH/TO/Kolorwart.exe [SECONDS [BARE]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
seconds=${2:-30}
bare=${3:-}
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

wine "$program" >/dev/null 2>&1 &
wine_pid=$!
main=
for _ in $(seq 150); do
  main=$(xdotool search --onlyvisible --name '^Kolorwart ver. 0.9b$' 2>/dev/null | head -1) && [ -n "$main" ] && break
  sleep 0.2
done
[ -n "$main" ] || { echo "Kolorwart.exe did not open its window" >&2; exit 1; }
names=(wineserver explorer Xvfb openbox tint2)
# Xvfb, openbox and tint2 of this session, as scripts/xsession.sh wrote them down.
pids=("$(of_prefix wineserver)" "$(of_prefix 'explorer.exe')" "$(cat "$XSESSION_DIR/xvfb.pid")"
  "$(cat "$XSESSION_DIR/openbox.pid")" "$(cat "$XSESSION_DIR/tint2.pid")")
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
bare_used=0
if [ -n "$bare" ]; then
  wine "$bare" >/dev/null 2>&1 &
  bare_wine=$!
  bare_pid=
  for _ in $(seq 100); do
    bare_pid=$(of_prefix 'bare_tray.exe') && [ -n "$bare_pid" ] && [ -n "$(of_prefix 'explorer.exe')" ] && break
    sleep 0.1
  done
  [ -n "$bare_pid" ] || { echo "bare_tray.exe did not start" >&2; exit 1; }
  sleep 3  # its icon docked and animating
  pids[0]=$(of_prefix wineserver) pids[1]=$(of_prefix 'explorer.exe')
  bare_before=$(ticks "$bare_pid")
  mapfile -t alone < <(measure)
  bare_used=$(($(ticks "$bare_pid") - bare_before))
  kill "$bare_pid" "$bare_wine" 2>/dev/null || true
fi
sum_with=0 sum_without=0 sum_alone=0
for i in "${!names[@]}"; do
  line="${names[i]}: with $(share "${with[i]}") % without $(share "${without[i]}") %"
  [ -z "$bare" ] || line="$line the bare tray animation $(share "${alone[i]}") %"
  echo "$line"
  sum_with=$((sum_with + with[i])) sum_without=$((sum_without + without[i]))
  [ -z "$bare" ] || sum_alone=$((sum_alone + alone[i]))
done
echo "Kolorwart.exe: $(share "$program_used") %"
echo "desktop extra: $(share $((sum_with - sum_without))) %; with the program: $(share $((sum_with - sum_without + program_used))) %"
[ -z "$bare" ] ||
  echo "the bare tray animation: desktop extra $(share $((sum_alone - sum_without))) %; with bare_tray.exe's own: $(share $((sum_alone - sum_without + bare_used))) %"
