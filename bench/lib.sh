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
