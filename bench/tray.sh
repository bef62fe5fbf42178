#!/usr/bin/env bash
# What the tray icon's animation costs a StatusNotifier host, and what watching costs the whole
# wlroots desktop: swaybar with its tray on a private headless sway, on a session bus of its
# own; its CPU and the compositor's over SECONDS while Kolorwart watches a point at 1 s (its
# icon animating), then over SECONDS with Kolorwart closed; and what the host was sent meanwhile.
# Prints: "tray host: with W % without O % of a core; per frame: S signals, R reads", then
# "compositor: with W % without O %" and "kolorwart: P %".
# Usage: bench/tray.sh PATH/TO/kolorwart [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
seconds=${2:-30}
# shellcheck source=tests/wayland/lib.sh
. "$here/../tests/wayland/lib.sh"
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
# The bar sway would start is left out (sway runs it as the compositor's user, off this bus):
# the host is started here, on the bus the program uses.
start_sway 1 "output HEADLESS-1 resolution 1920x1080 position 0 0 bg #336699 solid_color
bar {
  id bar-0
  swaybar_command true
  tray_output *
}"
start dbus-daemon --session --nofork --print-address=3 3>"$session/bus" 2>/dev/null
wait_until 5 test -s "$session/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$session/bus")
export DBUS_SESSION_BUS_ADDRESS
start swaybar -s "$SWAYSOCK" -b bar-0 >"$session/swaybar.log" 2>&1
bar_pid=$last_pid
wait_until 5 busctl --user status org.kde.StatusNotifierWatcher >/dev/null 2>&1 ||
  wait_until 5 dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher \
    /StatusNotifierWatcher org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 ||
  fail "swaybar took no StatusNotifier watcher"

registered() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:RegisteredStatusNotifierItems 2>/dev/null | grep -q 'string "'
}

start_pointer
start "$program"
program_pid=$last_pid
wait_until 10 has_window 'Kolorwart ver. 0.9b' || fail "the main window did not open"
wait_until 10 registered || fail "the program's icon did not reach the watcher"
# Watch a point of the bare background at 1 s: it keeps its colour, so every tick also clicks.
focus_title 'Kolorwart ver. 0.9b'
pointer_at 1700 300
key Return
wait_until 5 dump_is 336699 || fail "the capture did not take the background's colour"
hide_resting_pointer
key Tab Tab
wtype -M ctrl a -m ctrl
key 1 Tab Tab Return
sleep 2
start dbus-monitor --session "type='signal',interface='org.kde.StatusNotifierItem'" \
  "type='method_call',interface='org.freedesktop.DBus.Properties'" >"$session/monitor" 2>&1
monitor_pid=$last_pid
sleep 1
before=$(ticks "$bar_pid") sway_before=$(ticks "$sway_pid") program_before=$(ticks "$program_pid")
sleep "$seconds"
with=$(($(ticks "$bar_pid") - before)) sway_with=$(($(ticks "$sway_pid") - sway_before))
program_used=$(($(ticks "$program_pid") - program_before))
kill "$monitor_pid"
wait "$monitor_pid" 2>/dev/null || true
signals=$(grep -c '^signal' "$session/monitor" || true)
reads=$(grep -c '^method call' "$session/monitor" || true)
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
sleep 2
before=$(ticks "$bar_pid") sway_before=$(ticks "$sway_pid")
sleep "$seconds"
without=$(($(ticks "$bar_pid") - before)) sway_without=$(($(ticks "$sway_pid") - sway_before))
frames=$((seconds * 5))
echo "tray host: with $(share "$with") % without $(share "$without") % of a core; per frame:" \
  "$(awk -v n="$signals" -v f="$frames" 'BEGIN {printf "%.1f", n / f}') signals," \
  "$(awk -v n="$reads" -v f="$frames" 'BEGIN {printf "%.1f", n / f}') reads"
echo "compositor: with $(share "$sway_with") % without $(share "$sway_without") %"
echo "kolorwart: $(share "$program_used") %"
[ -z "${TRAY_MONITOR_OUT:-}" ] || cp "$session/monitor" "$TRAY_MONITOR_OUT"
