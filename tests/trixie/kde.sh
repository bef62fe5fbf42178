#!/usr/bin/env bash
# End to end on headless KDE Plasma 6 (KWin 6.3 on a virtual output) through the real desktop
# portal and its KDE backend: the program, given no platform, picks the portal by itself, and
# its first capture asks the portal for a session. Here KWin offers no screen cast
# (zkde_screencast_unstable_v1: its plugin is in kwin-common, which the root leaves out, and
# without a DRM render node KWin paints with QPainter, from which its screen cast takes no
# picture), and the KDE backend ends the session's creation: the program says so, captures
# nothing and clicks nothing. (Where KWin offers the screen cast, this test fails at that step,
# and the capture and the watch below it are to be checked.)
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
wev_at=$(grep -o 'x, y: [0-9.]*, [0-9.]*' "$events" | tail -1)
# wev paints a checkerboard of 8-pixel squares, 666666 where the square's column and row add up
# to an even number and eeeeee elsewhere: what its own pixel at the point is.
read -r wx wy < <(echo "$wev_at" | awk -F'[:,]' '{printf "%d %d\n", $2, $3}')
if (((wx / 8 + wy / 8) % 2 == 0)); then color=666666; else color=eeeeee; fi

echo "the program, given no platform, opens its window"
"$program" >"$log" 2>&1 &
started_pids+=($!)
sleep 3
input move:90,88 click

echo "its first capture asks the portal for a session"
dump=$HOME/myfile.bmp
bmp_pixel() {
  [ -f "$1" ] && [ "$(stat -c %s "$1")" = 58 ] || return 0
  od -An -tx1 -j54 -N3 "$1" | awk '{print $3 $2 $1}'
}
dump_is() { [ "$(bmp_pixel "$dump")" = "$1" ]; }
input "move:$px,$py" key:Return
wait_until 10 grep -q 'member=CreateSession' "$HOME/portal.log" ||
  fail "the program did not ask the portal for a session"
if wait_until 10 grep -q 'ended the request at CreateSession' "$log"; then
  grep -q 'zkde_screencast_unstable_v1 does not seem to be available' "$KOLORWART_SESSION_LOGS/portal-kde.log" ||
    fail "the KDE backend ended CreateSession for another reason: $(cat "$KOLORWART_SESSION_LOGS/portal-kde.log")"
  [ ! -e "$dump" ] || fail "something was captured"
  echo "KWin offers no screen cast here: the KDE backend refused the session, and the program said so"
  echo "PASS"
  exit 0
fi
wait_until 10 dump_is "$color" || fail "the capture took '$(bmp_pixel "$dump")', not $color at $px,$py"

echo "a period of 1 second and Start: the watch clicks wev at the point"
input move:90,88 click key:Tab key:Tab key:ctrl+a key:1 key:Tab key:Tab key:Return move:100,900
presses() { grep -c 'button: 272 (left), state: 1 (pressed)' "$events" || true; }
at_least_presses() { [ "$(presses)" -ge "$1" ]; }
wait_until 10 at_least_presses 2 || fail "wev received $(presses) presses in 10 s"
where=$(grep -B3 'state: 1 (pressed)' "$events" | grep -o 'x, y: [0-9.]*, [0-9.]*' | sort -u)
[ "$where" = "$wev_at" ] || fail "clicked at $where, not at $wev_at"
! grep -q ': Cannot' "$log" || fail "the program raised errors"
echo "PASS"
