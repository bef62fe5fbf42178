#!/usr/bin/env bash
# The inside of gnome-session.sh: starts the session on the private bus, runs the command, stops
# what it started.   gnome-session-inside.sh RUNTIME_DIR COMMAND...
set -uo pipefail
export XDG_RUNTIME_DIR=$1
shift
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=memory
# shellcheck source=tests/portal/session-lib.sh
. "$(dirname "$0")/session-lib.sh"
start_pipewire
monitors=()
for ((i = 0; i < ${GNOME_MONITORS:-1}; i++)); do monitors+=(--virtual-monitor 1280x1024); done
mutter --headless --wayland --no-x11 "${monitors[@]}" >"$logs/mutter.log" 2>&1 & pids+=($!)
wait_for 20 test -S "$XDG_RUNTIME_DIR/wayland-0" || { echo "mutter did not start" >&2; cat "$logs/mutter.log" >&2; exit 1; }
export WAYLAND_DISPLAY=wayland-0
# Started by the bus, the GNOME backend would lack WAYLAND_DISPLAY and end at once, and the
# portal would then offer no remote desktop: start the backend first, then the portal.
/usr/libexec/xdg-desktop-portal-gnome >"$logs/portal-gnome.log" 2>&1 & pids+=($!)
export KOLORWART_PORTAL_BACKEND_PID=$!
wait_for 20 has_name org.freedesktop.impl.portal.desktop.gnome ||
  { echo "the portal's GNOME backend did not start" >&2; exit 1; }
/usr/libexec/xdg-desktop-portal >"$logs/portal.log" 2>&1 & pids+=($!)
export KOLORWART_PORTAL_PID=$!
wait_for 20 has_name org.freedesktop.portal.Desktop ||
  { echo "the desktop portal did not start" >&2; exit 1; }
export KOLORWART_SESSION_LOGS=$logs
"$@"
