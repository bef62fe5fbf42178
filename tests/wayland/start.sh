#!/usr/bin/env bash
# The platform choice at start, where it cannot serve: the program says why on standard error
# and ends with status 1, before any window. Usage: start.sh PATH/TO/kolorwart
set -euo pipefail
program=$1
home=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-start.XXXXXX")
trap 'rm -rf "$home"' EXIT
failed=0

# expect ENVIRONMENT... -- TEXT: the program, run with only ENVIRONMENT, ends with status 1 and
# says TEXT on standard error.
expect() {
  local environment=() status=0
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  timeout 20 env -i PATH="$PATH" HOME="$home" DBUS_SESSION_BUS_ADDRESS=disabled: \
    "${environment[@]}" "$program" >"$home/out" 2>"$home/err" || status=$?
  if [ "$status" != 1 ] || ! grep -qF "$1" "$home/err"; then
    echo "FAIL: ${environment[*]}: status $status, said: $(tr '\n' ' ' <"$home/err")" >&2
    failed=1
  fi
}

expect -- "Kolorwart: There is no display: neither DISPLAY nor WAYLAND_DISPLAY is set."
expect KOLORWART_PLATFORM=wayland -- "KOLORWART_PLATFORM=wayland, but WAYLAND_DISPLAY is not set"
expect KOLORWART_PLATFORM=wayland WAYLAND_DISPLAY="$home/none" -- "Cannot connect to the Wayland compositor"
expect KOLORWART_PLATFORM=portal -- "KOLORWART_PLATFORM=portal, but the desktop portal is not available"
expect KOLORWART_PLATFORM=gdi -- "KOLORWART_PLATFORM must be x11, wayland or portal"
[ "$failed" = 0 ] && echo PASS
exit "$failed"
