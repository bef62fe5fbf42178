#!/usr/bin/env bash
# The inside of kde-session.sh: starts the session on the private bus, runs the command, stops
# what it started.   kde-session-inside.sh RUNTIME_DIR COMMAND...
set -uo pipefail
export XDG_RUNTIME_DIR=$1
shift
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true
export XDG_CONFIG_HOME=$HOME/.config XDG_STATE_HOME=$HOME/.local/state XDG_CACHE_HOME=$HOME/.cache
logs=$XDG_RUNTIME_DIR
pids=()
stop() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = 0; i < 30; i++)); do
    kill -0 "${pids[@]}" 2>/dev/null || break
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
wait_for() {  # wait_for SECONDS COMMAND...
  local i
  for ((i = 0; i < $1 * 10; i++)); do "${@:2}" && return 0; sleep 0.1; done
  return 1
}
pipewire >"$logs/pipewire.log" 2>&1 & pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || { echo "pipewire did not start" >&2; exit 1; }
wireplumber >"$logs/wireplumber.log" 2>&1 & pids+=($!)
# --virtual: no DRM, no libinput. KWIN_WAYLAND_NO_PERMISSION_CHECKS lets the tests' input
# client bind org_kde_kwin_fake_input, which KWin otherwise keeps for programs named in a
# .desktop file.
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 "$KOLORWART_KWIN" --virtual --width 1280 --height 1024 \
  --socket wayland-kw --no-lockscreen --no-global-shortcuts --no-kactivities \
  >"$logs/kwin.log" 2>&1 & pids+=($!)
wait_for 20 test -S "$XDG_RUNTIME_DIR/wayland-kw" || { echo "kwin did not start" >&2; cat "$logs/kwin.log" >&2; exit 1; }
export WAYLAND_DISPLAY=wayland-kw
# Started by the bus, the KDE backend would lack WAYLAND_DISPLAY: start it first, then the portal
# (which picks it by XDG_CURRENT_DESKTOP).
QT_QPA_PLATFORM=wayland /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde \
  >"$logs/portal-kde.log" 2>&1 & pids+=($!)
wait_for 20 has_name org.freedesktop.impl.portal.desktop.kde ||
  { echo "the portal's KDE backend did not start" >&2; cat "$logs/portal-kde.log" >&2; exit 1; }
/usr/libexec/xdg-desktop-portal >"$logs/portal.log" 2>&1 & pids+=($!)
wait_for 20 has_name org.freedesktop.portal.Desktop ||
  { echo "the desktop portal did not start" >&2; exit 1; }
export KOLORWART_SESSION_LOGS=$logs
"$@"
