#!/usr/bin/env bash
# What watching costs the whole X11 desktop: a private X session (Xvfb, openbox, tint2 as the
# XEmbed tray), its processes' CPU over SECONDS while Kolorwart watches a point at 1 s with its
# tray icon animating, then over SECONDS with Kolorwart closed, side by side in one run.
# Prints one line per process and the sums, in per cent of a core.
# Usage: bench/desktop-x11.sh PATH/TO/kolorwart [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
seconds=${2:-30}
session=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-desktop.XXXXXX")
program_pid=
finish() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; wait "$program_pid" 2>/dev/null || true; fi
  "$here/../scripts/xsession.sh" stop "$session/x" >/dev/null 2>&1 || true
  rm -rf "$session"
}
trap finish EXIT
mkdir "$session/x"
"$here/../scripts/xsession.sh" start "$session/x" >"$session/env"
# shellcheck disable=SC1091
. "$session/env"
export DISPLAY HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_RUNTIME_DIR 2>/dev/null || true
names=(xvfb openbox tint2)
pids=()
for name in "${names[@]}"; do pids+=("$(cat "$session/x/$name.pid")"); done

# measure: the ticks each of the session's processes (and the program, when running) use over
# SECONDS, one per line.
measure() {
  local before=() i
  for i in "${!pids[@]}"; do before[i]=$(ticks "${pids[i]}"); done
  local program_before=0
  [ -z "$program_pid" ] || program_before=$(ticks "$program_pid")
  sleep "$seconds"
  for i in "${!pids[@]}"; do echo $(($(ticks "${pids[i]}") - before[i])); done
  if [ -n "$program_pid" ]; then echo $(($(ticks "$program_pid") - program_before)); else echo 0; fi
}

"$program" &
program_pid=$!
watch_bare_desktop
mapfile -t with < <(measure)
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
sleep 2
mapfile -t without < <(measure)

sum_with=0 sum_without=0
for i in "${!names[@]}"; do
  echo "${names[i]}: with $(share "${with[i]}") % without $(share "${without[i]}") %"
  sum_with=$((sum_with + with[i])) sum_without=$((sum_without + without[i]))
done
echo "kolorwart: $(share "${with[3]}") %"
echo "desktop extra: $(share $((sum_with - sum_without))) %; with the program: $(share $((sum_with - sum_without + with[3]))) %"
