# shellcheck shell=bash
# Helpers for the benchmark scripts. Source it.

# watch_bare_desktop: with Kolorwart just started on the X display, captures a point of the bare
# desktop, which keeps its colour so that every tick also clicks, and starts watching it at 1 s;
# returns once the watch has run for 2 s.
watch_bare_desktop() {
  local main
  main=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kolorwart ver. 0.9b$' | head -1)
  xdotool mousemove 1100 800
  xdotool windowactivate --sync "$main" key Return
  xdotool key Tab Tab ctrl+a type 1
  xdotool key Tab Tab Return
  sleep 2
}

# ticks PID: the CPU time the process has used so far, in clock ticks; 0 once it has ended (what
# it used is gone with it).
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# share TICKS: those clock ticks in per cent of a core over the script's $seconds.
share() { awk -v used="$1" -v hz="$(getconf CLK_TCK)" -v s="${seconds:?}" \
  'BEGIN {printf "%.2f", 100 * used / hz / s}'; }
