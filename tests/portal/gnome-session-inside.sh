#!/usr/bin/env bash
# The inside of gnome-session.sh: starts the session on the private bus, runs the command, stops
# what it started.   gnome-session-inside.sh RUNTIME_DIR COMMAND...
set -uo pipefail
export XDG_RUNTIME_DIR=$1
shift
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=memory
export XDG_CONFIG_HOME=$HOME/.config XDG_STATE_HOME=$HOME/.local/state XDG_CACHE_HOME=$HOME/.cache
logs=$XDG_RUNTIME_DIR
pids=()
# Stops what it started, last first; whatever has not ended 5 s after being asked (mutter has
# been seen to spin in its shutdown) is killed.
stop() {
  local pid i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = 0; i < 50; i++)); do
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && break; done
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop EXIT
has_name() {  # has_name NAME: whether someone on the bus owns NAME
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
wait_for() {  # wait_for SECONDS COMMAND...
  local i
  for ((i = 0; i < $1 * 10; i++)); do "${@:2}" && return 0; sleep 0.1; done
  return 1
}
pipewire >"$logs/pipewire.log" 2>&1 & pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || { echo "pipewire did not start" >&2; exit 1; }
wireplumber >"$logs/wireplumber.log" 2>&1 & pids+=($!)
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
