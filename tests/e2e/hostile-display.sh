#!/usr/bin/env bash
# Hostile use: no X display, or one that does not answer. The program says which display it
# could not open, in one line, and ends with status 1 (not an abort).
# Usage: hostile-display.sh PATH/TO/kolorwart
set -euo pipefail
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
out=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-display.XXXXXX")
trap 'rm -rf "$out"' EXIT

# A display number nobody serves: no socket for it.
free=90
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

# display VALUE EXPECTED: runs the program with DISPLAY=VALUE (unset when VALUE is "-").
display() {
  local rc=0
  if [ "$1" = - ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$out" timeout 20 "$program" \
      >"$out/stdout" 2>"$out/stderr" || rc=$?
  else
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$1" HOME="$out" timeout 20 "$program" \
      >"$out/stdout" 2>"$out/stderr" || rc=$?
  fi
  [ "$rc" = 1 ] || fail "DISPLAY=$1: status $rc, not 1; it said: $(cat "$out/stderr")"
  [ "$(wc -l <"$out/stderr")" = 1 ] || fail "DISPLAY=$1: not one line: $(cat "$out/stderr")"
  [ "$(cat "$out/stderr")" = "$2" ] || fail "DISPLAY=$1: said '$(cat "$out/stderr")'"
}

no_display='Kolorwart: There is no display: neither DISPLAY nor WAYLAND_DISPLAY is set.'
echo "DISPLAY unset"
display - "$no_display"
echo "DISPLAY empty"
display '' "$no_display"
echo "DISPLAY names a display nobody serves"
display ":$free" "Kolorwart: Cannot open the X display \":$free\""
echo "DISPLAY is not a display name"
display 'no such display' 'Kolorwart: Cannot open the X display "no such display"'
echo PASS
