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

start_xev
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

# item WHAT [LABEL]: asks the program's item what a host asks. tooltip: its title; activate: the
# host's activation; lines: the menu's lines, "LABEL on|off" each; click: chooses the line LABEL.
item() {
  /usr/bin/python3 - "$@" <<'PY'
import sys, dbus
bus = dbus.SessionBus()
watcher = bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
name = str(watcher.Get("org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems",
                       dbus_interface="org.freedesktop.DBus.Properties")[0])
service, path = (name.split("/", 1)[0], "/" + name.split("/", 1)[1]) if "/" in name \
    else (name, "/StatusNotifierItem")
item = bus.get_object(service, path)
props = dbus.Interface(item, "org.freedesktop.DBus.Properties")
what = sys.argv[1]
if what == "tooltip":
    print(props.Get("org.kde.StatusNotifierItem", "ToolTip")[2])
elif what == "activate":
    item.Activate(0, 0, dbus_interface="org.kde.StatusNotifierItem")
else:
    menu = dbus.Interface(bus.get_object(service, props.Get("org.kde.StatusNotifierItem", "Menu")),
                          "com.canonical.dbusmenu")
    menu.AboutToShow(0)
    for line in menu.GetLayout(0, -1, [])[1][2]:
        number, shown = line[0], line[1]
        label = str(shown.get("label", "")).replace("&", "")
        if what == "lines":
            print(label, "on" if bool(shown.get("enabled", True)) else "off")
        elif label == sys.argv[2]:
            menu.Event(number, "clicked", dbus.Int32(0), dbus.UInt32(0))
PY
}
lines() { item lines | tr '\n' ';'; }

echo "the icon names the program; its menu before a capture: Start is off"
[ "$(item tooltip)" = Kolorwart ] || fail "the icon's tooltip is '$(item tooltip)'"
[ "$(lines)" = "Przywróć on;Start off;Zamknij on;" ] || fail "the menu's lines: $(lines)"

echo "the host's activation brings the window back; a capture on xev, 1 second"
item activate
wait_until 5 shown || fail "activating the icon did not bring the window back"
xdotool windowactivate --sync "$main" mousemove $((cx + 200)) $((cy + 150)) key Return
wait_for_pixel "$HOME/myfile.bmp" ffffff || fail "the capture did not take xev's white"
xdotool key Tab Tab ctrl+a type 1
xdotool windowminimize "$main"
wait_until 5 hidden || fail "minimising did not hide the window"

echo "the menu's Start starts the watch, its Stop stops it, its Przywróć brings the window back"
lines_are() { [ "$(lines)" = "$1" ]; }
wait_until 5 lines_are "Przywróć on;Start on;Zamknij on;" || fail "the menu after a capture: $(lines)"
item click Start
wait_for_presses 2 5 || fail "the menu's Start: xev received $(presses) presses in 5 s"
wait_until 5 lines_are "Przywróć on;Stop on;Zamknij on;" || fail "the menu while watching: $(lines)"
item click Stop
sleep 0.3
stays_put 2 presses || fail "clicks went on after the menu's Stop"
hidden || fail "the menu's Stop showed the window"
item click Przywróć
wait_until 5 shown || fail "the menu's Przywróć did not bring the window back"
echo PASS
