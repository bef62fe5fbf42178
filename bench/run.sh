#!/usr/bin/env bash
# Builds the benchmarks and runs them all in private X sessions, then prints one table of the
# program against the limits it is held to. Takes about three minutes.
#   bench/run.sh [CPU_SECONDS]     (CPU_SECONDS: how long to watch for the CPU share, default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
cpu_seconds=${1:-60}
scripts/install-deps.sh bench
cmake --preset linux -DKOLORWART_TESTS=ON -DKOLORWART_BENCH=ON >/dev/null
cmake --build --preset linux --target kolorwart probe_bench timer_bench startup_bench bare_qt_window \
  wayland_probe_bench stall_bench pick_bench >/dev/null
out=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
bench=build/linux/bench

for size in 1920x1080 3840x2160; do
  echo "probe and tick at $size ..." >&2
  XSESSION_SCREEN=${size}x24 scripts/xsession.sh run -- \
    "$bench/probe_bench" --benchmark_min_time=1 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$out/probe-$size.json"
done
echo "the event loop's stalls while watching on X11 for $cpu_seconds s ..." >&2
scripts/xsession.sh run -- "$bench/stall_bench" "$cpu_seconds" 1100 800 >"$out/stall-x11.json"
echo "from a pick's click to the label showing the point, on X11 ..." >&2
scripts/xsession.sh run -- "$bench/pick_bench" 20 400 300 >"$out/pick-x11.json"
echo "probe on Wayland (headless sway), the stalls while watching, and the pick ..." >&2
bench/wayland.sh "$bench/wayland_probe_bench" "$bench/stall_bench" "$cpu_seconds" \
  "$out/stall-wayland.json" "$bench/pick_bench" "$out/pick-wayland.json" >"$out/wayland.json"
echo "a check near the corner of a portrait output on Wayland, and on an unturned one ..." >&2
bench/wayland-turned.sh "$bench/wayland_probe_bench" >"$out/wayland-turned.json"
echo "timer ..." >&2
scripts/xsession.sh run -- "$bench/timer_bench" --benchmark_format=json >"$out/timer.json"
echo "start-up and memory ..." >&2
# The two programs take turns, five starts each per round, so that the machine's load at any one
# time falls on both alike; each line is a round's median.
scripts/xsession.sh run -- bash -c "
  for round in 1 2 3 4 5 6; do
    $bench/startup_bench 5 'Kolorwart ver. 0.9b' build/linux/kolorwart >>'$out/startup.txt' &&
    $bench/startup_bench 5 'Bare window ver. 0.9b' $bench/bare_qt_window >>'$out/startup-bare.txt' || exit 1
  done"
echo "CPU while watching for $cpu_seconds s ..." >&2
scripts/xsession.sh run -- bench/cpu.sh build/linux/kolorwart "$cpu_seconds" >"$out/cpu.txt"

echo "the tray host (swaybar) with the icon animating and without, $cpu_seconds s each ..." >&2
bench/tray.sh build/linux/kolorwart "$cpu_seconds" >"$out/tray.txt"
echo "the whole X11 desktop while watching and without the program, $cpu_seconds s each ..." >&2
bench/desktop-x11.sh build/linux/kolorwart "$cpu_seconds" >"$out/desktop-x11.txt"

python3 bench/report.py "$out"
# The Windows executable as handed out (stripped, static): a row of the same table.
cmake --preset windows >/dev/null && cmake --build --preset windows --target kolorwart bare_tray >/dev/null
echo "| Windows executable (stripped) | $(($(stat -c %s build/windows/Kolorwart.exe) / 1024)) KiB | | | ≤ 400 KB |"
echo "the desktop under wine while Kolorwart.exe watches, without it, and with a bare tray animation, $cpu_seconds s each ..." >&2
echo
echo "The desktop under wine (Xvfb, openbox, tint2; the processes' CPU in per cent of a core):"
scripts/xsession.sh run -- bench/desktop-wine.sh build/windows/Kolorwart.exe "$cpu_seconds" \
  build/windows/tests/win32/bare_tray.exe

# The desktop portal platform on headless GNOME (needs root to run the session as its own user).
if [ "$(id -u)" = 0 ] && command -v mutter >/dev/null; then
  echo "desktop portal: probe and CPU while watching ..." >&2
  cmake --build --preset linux --target portal_bench gnome_screen stall_bench >/dev/null
  echo
  echo "Desktop portal (headless mutter, real portal; X11 figures above for comparison):"
  tests/portal/gnome-session.sh bench/portal.sh build/linux/bench/portal_bench \
    build/linux/tests/portal/gnome_screen 20 "$cpu_seconds" build/linux/bench/stall_bench \
    2>/dev/null | grep -E '^(always|picture age|stall|cpu while)'
  echo "the whole GNOME desktop while watching through the portal, and without the program, $cpu_seconds s each ..." >&2
  echo
  echo "The GNOME desktop through the portal (headless mutter; the processes' CPU in per cent of a core):"
  tests/portal/gnome-session.sh bench/desktop-portal.sh build/linux/kolorwart \
    build/linux/tests/portal/gnome_screen "$cpu_seconds" 2>/dev/null | grep -E '%|^idle'
  echo "the same with a terminal repainting 60 times a second beside the point ..." >&2
  echo
  echo "The same with a terminal repainting 60 times a second beside the point (a busy screen):"
  tests/portal/gnome-session.sh bench/desktop-portal.sh build/linux/kolorwart \
    build/linux/tests/portal/gnome_screen "$cpu_seconds" busy 2>/dev/null | grep -E '%|^idle|^pictures'
fi
