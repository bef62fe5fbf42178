#!/usr/bin/env bash
# What each frame of the tray icon's animation asks of a StatusNotifier host: one NewIcon signal
# and nothing else (no tooltip, status or menu sent again), the frame's pixels, and no empty
# icon name, which a host such as swaybar looks up in every icon theme it knows before it takes
# the pixels. A real watcher on a session bus of the test's own and the smallest host
# (tests/sni.sh). Usage (inside scripts/xsession.sh): tray-frames.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

# shellcheck source=tests/sni.sh
. "$here/../sni.sh"
start_with_icon "$program"

# asks WHAT: what a host reads of the program's item. names: "NAME=VALUE" of each property
# GetAll gives whose name ends in IconName; read NAME: the property's value, or the error's
# name; pixmaps: "WxH:HASH" of each picture of IconPixmap.
asks() {
  item_py "$@" <<'PY'
import hashlib
iface = "org.kde.StatusNotifierItem"
if sys.argv[1] == "names":
    for key, value in sorted(props.GetAll(iface).items()):
        if key.endswith("IconName"):
            print("%s=%s" % (key, value))
elif sys.argv[1] == "read":
    try:
        print(props.Get(iface, sys.argv[2]))
    except dbus.DBusException as error:
        print(error.get_dbus_name())
else:
    for w, h, data in props.Get(iface, "IconPixmap"):
        print("%dx%d:%s" % (w, h, hashlib.sha1(bytes(data)).hexdigest()[:12]))
PY
}

echo "a host reading the icon finds no empty name to look up, and the frame's pixels"
[ -z "$(asks names)" ] || fail "the item offers icon names: $(asks names | tr '\n' ' ')"
[ "$(asks read IconName)" = org.freedesktop.DBus.Error.UnknownProperty ] ||
  fail "the item's IconName reads '$(asks read IconName)'"
asks pixmaps | grep -q '^16x16:' || fail "IconPixmap holds no 16 x 16 picture: $(asks pixmaps)"

echo "each frame sends one NewIcon and nothing else; the pixels change from frame to frame"
monitor=$(mktemp "${TMPDIR:-/tmp}/kolorwart-frames.XXXXXX")
remove_monitor() { rm -f "$monitor"; }
add_cleanup remove_monitor
start dbus-monitor --session "type='signal',path='/StatusNotifierItem'" >"$monitor" 2>&1
monitor_pid=$last_pid
sleep 0.5
first=$(asks pixmaps | grep '^16x16:')
sleep 3
kill "$monitor_pid"
# The item's signals by name, and the mean time between NewIcons in milliseconds.
sent=$(grep '^signal' "$monitor" | grep -v 'member=NameAcquired\|member=NameLost' |
  sed 's/.*member=//' | sort | uniq -c | awk '{print $2 "=" $1}' | tr '\n' ' ')
[[ $sent =~ ^NewIcon=[0-9]+\ $ ]] || fail "in 3 s the item sent: ${sent:-nothing}"
spacing=$(grep 'member=NewIcon' "$monitor" | sed 's/.*time=\([0-9.]*\) .*/\1/' |
  awk 'NR == 1 {first = $1} {last = $1; n++} END {if (n > 1) printf "%d", 1000 * (last - first) / (n - 1)}')
if [ "${spacing:-0}" -lt 180 ] || [ "$spacing" -gt 220 ]; then
  fail "NewIcon came every ${spacing:-?} ms on average ($sent), not every 200 ms"
fi
changed() { [ "$(asks pixmaps | grep '^16x16:')" != "$first" ]; }
wait_until 1 changed || fail "IconPixmap stayed $first for a second"
echo PASS
