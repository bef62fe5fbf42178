#!/usr/bin/env bash
# End to end: a StatusNotifier host that draws no menu (as swaybar) asks the icon for its
# context menu at a point; on X11 the program shows its own menu there, and its lines work from
# the keyboard. The host is tests/sni.sh's, which draws nothing at all.
# Usage (inside scripts/xsession.sh): tray-own-menu.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1
# shellcheck source=tests/sni.sh
. "$here/../sni.sh"

start_with_icon "$program"
program_pid=$last_pid
hidden() { [ "$(map_state "$main")" = IsUnMapped ]; }
xdotool windowminimize "$main"
wait_until 5 hidden || fail "minimising did not hide the window into the icon"

# menu_at: "X Y" of a visible window of the program other than the main one (its menu).
menu_at() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    [ "$id" = "$main" ] && continue
    window_origin "$id"
    return 0
  done
  return 1
}

echo "the host asks for the menu at 400,300: the program's menu opens there"
item contextmenu 400 300
wait_until 5 menu_at >/dev/null || fail "no menu opened"
read -r x y < <(menu_at)
[ "$x $y" = "400 300" ] || fail "the menu opened at $x,$y"

echo "its first line, Przywróć, from the keyboard brings the window back"
xdotool key Down Return
wait_until 5 bash -c "[ \"\$(xwininfo -id $main | awk '/Map State:/ {print \$NF}')\" = IsViewable ]" ||
  fail "Przywróć did not bring the window back"
! menu_at >/dev/null || fail "the menu stayed open"
echo "PASS"
