# shellcheck shell=bash
# A notification area of the test's own on the StatusNotifier protocol, for a test that has
# sourced its folder's lib.sh (start, fail, wait_until): a session bus, a real watcher
# (status-notifier-watcher) and the smallest host there is, a process that registers itself and
# stays. Source it; it starts them and sets DBUS_SESSION_BUS_ADDRESS; $host_pid is the host's.
sni_home=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-sni.XXXXXX")
start dbus-daemon --session --nofork --print-address=3 3>"$sni_home/bus" 2>/dev/null
wait_until 5 test -s "$sni_home/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$sni_home/bus")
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
  # shellcheck disable=SC2034,SC2154 # for the test; last_pid is lib.sh's
  host_pid=$last_pid
  wait_until 5 host_registered || fail "the host did not register"
}
start_host
rm -rf "$sni_home"
item_registered() { watcher_says RegisteredStatusNotifierItems | grep -q 'string "'; }

# item_py [ARG...]: runs the Python program on its input with ARG... as sys.argv[1:], after
# setting bus, service and path (where the first item the watcher holds is), item (that object)
# and props (its properties).
item_py() {
  {
    cat <<'PY'
import sys, dbus
bus = dbus.SessionBus()
watcher = bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
name = str(watcher.Get("org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems",
                       dbus_interface="org.freedesktop.DBus.Properties")[0])
service, path = (name.split("/", 1)[0], "/" + name.split("/", 1)[1]) if "/" in name \
    else (name, "/StatusNotifierItem")
item = bus.get_object(service, path)
props = dbus.Interface(item, "org.freedesktop.DBus.Properties")
PY
    cat
  } | /usr/bin/python3 - "$@"
}

# item WHAT [LABEL]: asks the program's item what a host asks. tooltip: its title; activate: the
# host's activation; contextmenu X Y: a host's asking for the menu at X, Y; lines: the menu's
# lines, "LABEL on|off" each; click: chooses the line LABEL.
item() {
  item_py "$@" <<'PY'
what = sys.argv[1]
if what == "tooltip":
    print(props.Get("org.kde.StatusNotifierItem", "ToolTip")[2])
elif what == "activate":
    item.Activate(0, 0, dbus_interface="org.kde.StatusNotifierItem")
elif what == "contextmenu":
    item.ContextMenu(int(sys.argv[2]), int(sys.argv[3]), dbus_interface="org.kde.StatusNotifierItem")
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
