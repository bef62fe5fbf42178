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

# shellcheck source=tests/sni.sh
. "$here/../sni.sh"

start_xev
start_with_icon "$program"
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
