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
# shellcheck source=tests/portal/session-lib.sh
. "$(dirname "$0")/session-lib.sh"
start_pipewire
# What the bus starts on demand gets the session's desktop and display, as Plasma's own start
# sees to: KWin may ask for the portal before the tests start it, and a portal the bus starts
# without them offers no remote desktop.
dbus-update-activation-environment XDG_RUNTIME_DIR XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
  KDE_FULL_SESSION WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=wayland
# A copy of kwin_wayland without its file capability (see kde-session.sh and the Debian 13
# root's root.sh). The permission checks are off so that the tests' input client may use KWin's
# fake input, as the portal backend may. KOLORWART_KWIN_OPTIONS adds options of that KWin's own
# (KWin 5.27 is told to leave out its activities; told so, KWin 6.3's session had a portal that
# the program found offering no remote desktop).
kwin=${KOLORWART_KWIN:-/usr/local/bin/kwin_wayland}
# shellcheck disable=SC2206 # one option a word
kwin_options=(--virtual --width 1280 --height 1024 --socket wayland-0 --no-lockscreen --no-global-shortcuts
  ${KOLORWART_KWIN_OPTIONS:-})
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
  "$kwin" "${kwin_options[@]}" >"$logs/kwin.log" 2>&1 & pids+=($!)
wait_for 30 test -S "$XDG_RUNTIME_DIR/wayland-0" || { echo "kwin did not start" >&2; cat "$logs/kwin.log" >&2; exit 1; }
export WAYLAND_DISPLAY=wayland-0
# The backend is started here, its messages kept in the session's logs, then the portal, which
# picks it for XDG_CURRENT_DESKTOP=KDE (if the bus has started the portal already for KWin, that
# one serves and this one ends). The backend takes its name before it answers. It is asked only
# once it owns its name: a call to a name nobody owns makes the bus start a second backend, whose
# messages go to the bus's output instead of the session's logs.
backend=$(ls /usr/libexec/xdg-desktop-portal-kde /usr/lib/*/libexec/xdg-desktop-portal-kde 2>/dev/null | head -1)
QT_QPA_PLATFORM=wayland "$backend" >"$logs/portal-kde.log" 2>&1 & pids+=($!)
export KOLORWART_PORTAL_BACKEND_PID=$!
backend_answers() {
  has_name org.freedesktop.impl.portal.desktop.kde &&
    dbus-send --session --print-reply --dest=org.freedesktop.impl.portal.desktop.kde \
      /org/freedesktop/portal/desktop org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null |
    grep -q 'org.freedesktop.impl.portal.RemoteDesktop'
}
wait_for 30 backend_answers ||
  { echo "the portal's KDE backend did not start" >&2; cat "$logs/portal-kde.log" >&2; exit 1; }
/usr/libexec/xdg-desktop-portal >"$logs/portal.log" 2>&1 & pids+=($!)
export KOLORWART_PORTAL_PID=$!
wait_for 20 has_name org.freedesktop.portal.Desktop ||
  { echo "the desktop portal did not start" >&2; exit 1; }
export KOLORWART_SESSION_LOGS=$logs
"$@"
