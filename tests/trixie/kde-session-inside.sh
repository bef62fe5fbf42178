#!/usr/bin/env bash
# A headless KDE Plasma session for the tests, run inside its own bus as an unprivileged user:
# PipeWire with WirePlumber, KWin on a virtual output (1280x1024, no DRM, no libinput), and the
# desktop portal with its KDE backend.   kde-session-inside.sh RUNTIME_DIR COMMAND...
# COMMAND runs inside the session with WAYLAND_DISPLAY and the bus set; what was started here is
# stopped by PID after it. Exits with COMMAND's status.
set -uo pipefail
export XDG_RUNTIME_DIR=$1
shift
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true
export XDG_CONFIG_HOME=$HOME/.config XDG_STATE_HOME=$HOME/.local/state XDG_CACHE_HOME=$HOME/.cache
logs=$XDG_RUNTIME_DIR
pids=()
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
has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
wait_for() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do "${@:2}" && return 0; sleep 0.1; done
  return 1
}
pipewire >"$logs/pipewire.log" 2>&1 & pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || { echo "pipewire did not start" >&2; exit 1; }
wireplumber >"$logs/wireplumber.log" 2>&1 & pids+=($!)
# The copy of kwin_wayland without its file capability (see root.sh). The permission checks are
# off so that the tests' input client may use KWin's fake input, as the portal backend may.
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
  /usr/local/bin/kwin_wayland --virtual --width 1280 --height 1024 --socket wayland-0 \
  --no-lockscreen --no-global-shortcuts >"$logs/kwin.log" 2>&1 & pids+=($!)
wait_for 30 test -S "$XDG_RUNTIME_DIR/wayland-0" || { echo "kwin did not start" >&2; cat "$logs/kwin.log" >&2; exit 1; }
export WAYLAND_DISPLAY=wayland-0
# Started by the bus the backend would lack WAYLAND_DISPLAY: start it first, then the portal,
# which picks it for XDG_CURRENT_DESKTOP=KDE.
backend=$(ls /usr/libexec/xdg-desktop-portal-kde /usr/lib/*/libexec/xdg-desktop-portal-kde 2>/dev/null | head -1)
QT_QPA_PLATFORM=wayland "$backend" >"$logs/portal-kde.log" 2>&1 & pids+=($!)
export KOLORWART_PORTAL_BACKEND_PID=$!
wait_for 20 has_name org.freedesktop.impl.portal.desktop.kde ||
  { echo "the portal's KDE backend did not start" >&2; cat "$logs/portal-kde.log" >&2; exit 1; }
/usr/libexec/xdg-desktop-portal >"$logs/portal.log" 2>&1 & pids+=($!)
export KOLORWART_PORTAL_PID=$!
wait_for 20 has_name org.freedesktop.portal.Desktop ||
  { echo "the desktop portal did not start" >&2; exit 1; }
export KOLORWART_SESSION_LOGS=$logs
"$@"
