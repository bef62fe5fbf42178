#!/usr/bin/env bash
# End to end on headless KDE Plasma 6 (KWin 6.3 on a virtual output) through the real desktop
# portal and its KDE backend: the program, given no platform, picks the portal by itself, and
# its first capture asks the portal for a session. The KDE backend asks the user in its dialog
# "Remote control requested" (it asks any program that is not sandboxed): Escape refuses, and
# the program says so in its error box; the next capture asks again and Return allows. Then
# the session's start fails here: without a DRM render node KWin paints with QPainter, and it
# shares no screen without OpenGL ("OpenGL compositing is required for screencasting"): the
# program says so, captures nothing and clicks nothing. (Where KWin shares the screen, the test
# fails at that step: its capture and watch are to be written and checked there.)
# Usage (inside kde-session-inside.sh): kde.sh PATH/TO/kolorwart_portal
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wait.sh
. "$here/../wait.sh"
started_pids=()
stop_started() {
  local pid
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_started EXIT
log=$HOME/kolorwart.log
fail() {
  echo "FAIL: $*" >&2
  echo "--- the program's log:" >&2
  cat "$log" >&2 || true
  exit 1
}
input() { python3 "$here/../portal/kwin_input.py" "$@"; }

# KWin puts the program at the top left and wev, the target, right of it (window rules).
mkdir -p "$XDG_CONFIG_HOME"
cat >"$XDG_CONFIG_HOME/kwinrulesrc" <<'RULES'
[1]
Description=the program at the top left
position=0,0
positionrule=2
wmclass=kolorwart
wmclassmatch=2
[2]
Description=wev right of it
position=500,200
positionrule=2
wmclass=wev
wmclassmatch=1
[General]
count=2
rules=1,2
RULES
dbus-send --session --print-reply --dest=org.kde.KWin /KWin org.kde.KWin.reconfigure >/dev/null ||
  fail "KWin did not take its rules"
# What the program asks the portal.
dbus-monitor --session "interface='org.freedesktop.portal.RemoteDesktop'" >"$HOME/portal.log" 2>&1 &
started_pids+=($!)

events=$HOME/wev.log
stdbuf -oL wev >"$events" 2>&1 &
started_pids+=($!)
wait_until 10 grep -q 'configure: width: [1-9]' "$events" || fail "wev did not open"
px=700 py=350
sleep 1
input "move:$px,$py"
wait_until 5 grep -q 'x, y: ' "$events" || fail "wev saw no pointer"

echo "the program, given no platform, opens its window"
"$program" >"$log" 2>&1 &
started_pids+=($!)
sleep 3
input move:90,88 click

echo "its first capture asks the portal for a session"
dump=$HOME/myfile.bmp
input "move:$px,$py" key:Return
wait_until 10 grep -q 'member=CreateSession' "$HOME/portal.log" ||
  fail "the program did not ask the portal for a session"
# window_shown TITLE: a window with that title is open (KWin's list of windows).
window_shown() {
  python3 -c 'import sys, dbus
runner = dbus.Interface(dbus.SessionBus().get_object("org.kde.KWin", "/WindowsRunner"), "org.kde.krunner1")
sys.exit(0 if any(str(m[1]) == sys.argv[1] for m in runner.Match("")) else 1)' "$1"
}
no_window_shown() { ! window_shown "$1"; }
presses() { grep -c 'button: 272 (left), state: 1 (pressed)' "$events" || true; }

echo "the KDE backend asks, as it asks any program that is not sandboxed: Escape refuses"
wait_until 10 window_shown "Remote control requested" || fail "no approval dialog came"
input key:Escape
wait_until 10 grep -q 'CursorPos: .*the request to share the screen was cancelled or refused' "$log" ||
  fail "no error about the refused request"
wait_until 5 window_shown Kolorwart || fail "no error box"
[ ! -e "$dump" ] || fail "something was captured"
input key:Return
wait_until 5 no_window_shown Kolorwart || fail "the error box did not close on Enter"

echo "the next capture asks again, and Return allows"
input move:90,88 click "move:$px,$py" key:Return
wait_until 10 window_shown "Remote control requested" || fail "no approval dialog came the second time"
input key:Return
if wait_until 10 grep -q 'CursorPos: .*the desktop portal ended the request at Start' "$log"; then
  # Without a DRM render node KWin paints with QPainter, and shares no screen without OpenGL.
  grep -q 'OpenGL compositing is required for screencasting' "$KOLORWART_SESSION_LOGS/portal-kde.log" ||
    fail "the KDE backend ended Start for another reason: $(cat "$KOLORWART_SESSION_LOGS/portal-kde.log")"
  wait_until 5 window_shown Kolorwart || fail "no error box for the failed start"
  [ ! -e "$dump" ] || fail "something was captured"
  [ "$(presses)" = 0 ] || fail "wev was clicked"
  echo "KWin without OpenGL shares no screen: the backend ended the session's start, and the program said so"
  echo "PASS"
  exit 0
fi
fail "no error that the session's start failed (where KWin shares the screen, this test's capture and watch steps are still to be written)"
