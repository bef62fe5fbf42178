#!/usr/bin/env bash
# Hostile use on a StatusNotifier desktop: the host of the notification area goes away while
# the window is hidden in the icon. The window comes back on screen; with a host back, it hides
# into the icon again. A real watcher (status-notifier-watcher) on a session bus of the test's
# own; the host is the smallest one there is: a process that registers itself and stays.
# Usage (inside scripts/xsession.sh): hostile-sni.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

start dbus-daemon --session --nofork --print-address=3 3>"$HOME/bus" 2>/dev/null
wait_until 5 test -s "$HOME/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$HOME/bus")
export DBUS_SESSION_BUS_ADDRESS
watcher_says() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher "string:$1" 2>/dev/null
}
start status-notifier-watcher 2>/dev/null
wait_until 5 watcher_says ProtocolVersion >/dev/null || fail "the watcher did not start"

host_registered() { watcher_says IsStatusNotifierHostRegistered | grep -q 'boolean true'; }
start_host() {
  start /usr/bin/python3 -c '
import os, time, dbus
bus = dbus.SessionBus()
name = "org.kde.StatusNotifierHost-%d" % os.getpid()
bus.request_name(name)
bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher").RegisterStatusNotifierHost(
    name, dbus_interface="org.kde.StatusNotifierWatcher")
time.sleep(3600)'
  host_pid=$last_pid
  wait_until 5 host_registered || fail "the host did not register"
}
start_host

start "$program"
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"
item_registered() { watcher_says RegisteredStatusNotifierItems | grep -q 'string "'; }
wait_until 5 item_registered || fail "the icon did not register with the watcher"
hidden() { [ "$(map_state "$main")" = IsUnMapped ] && ! in_client_list "$main"; }
shown() { [ "$(map_state "$main")" = IsViewable ] && in_client_list "$main"; }
xdotool windowminimize "$main"
wait_until 5 hidden || fail "minimising did not hide the window into the icon"

echo "the host goes away while the window is hidden in the icon: the window comes back"
kill "$host_pid"
wait_until 5 shown || fail "the window stayed hidden with no host to bring it back"

echo "a host comes back: minimising hides into the icon again"
start_host
xdotool windowminimize "$main"
wait_until 5 hidden || fail "minimising did not hide the window with the host back"
echo PASS
