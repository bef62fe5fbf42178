#!/usr/bin/env bash
# Hostile use: INFO minimised while it holds the program. Each window tells the window manager
# only what it offers (window type, transient-for, Motif hints); INFO minimised anyway comes back
# when the main window is restored.
# Usage (inside scripts/xsession.sh, with tint2): hostile-info.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

start "$program"
main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"
read -r mx my < <(window_origin "$main")
xdotool mousemove $((mx + 30)) $((my + 10)) click 1  # the menu item "Help i info"
info=$(window_named INFO 5) || fail "no INFO window"

# motif WINDOW FIELD: one number of the window's _MOTIF_WM_HINTS (1 flags, 2 functions,
# 3 decorations).
motif() { xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //' | cut -d, -f"$2" | tr -d ' '; }
allowed() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS; }
readonly MINIMIZE=0x8 MAXIMIZE=0x10  # Motif function bits

echo "the main window declares minimise and close, no maximise"
(($(motif "$main" 1) & 0x1)) || fail "the main window sets no Motif functions"
(($(motif "$main" 2) & MINIMIZE)) || fail "the main window does not declare minimise"
(($(motif "$main" 2) & MAXIMIZE)) && fail "the main window declares maximise"
allowed "$main" | grep -q _NET_WM_ACTION_MINIMIZE || fail "openbox offers no minimise: $(allowed "$main")"
allowed "$main" | grep -q _NET_WM_ACTION_MAXIMIZE && fail "openbox offers maximise: $(allowed "$main")"

echo "INFO is a dialog, transient for the main window, declaring neither minimise nor maximise"
xprop -id "$info" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG' ||
  fail "INFO's type: $(xprop -id "$info" _NET_WM_WINDOW_TYPE)"
transient=$(xprop -id "$info" WM_TRANSIENT_FOR | awk '{print $NF}')
[ "$((transient))" = "$main" ] || fail "INFO is transient for '$transient', not the main window"
(($(motif "$info" 1) & 0x1)) || fail "INFO sets no Motif functions"
(($(motif "$info" 2) & (MINIMIZE | MAXIMIZE))) && fail "INFO declares minimise or maximise"
allowed "$info" | grep -q _NET_WM_ACTION_MAXIMIZE && fail "openbox offers maximise on INFO"

echo "INFO minimised anyway comes back when the main window is restored"
tray_icon() {
  xwininfo -root -tree | awk '/"kolorwart": \("kolorwart" "kolorwart"\) +16x16/ && !found {
    split($NF, at, "+"); print at[2], at[3]; found = 1 } END { exit !found }'
}
read -r ix iy < <(wait_until 5 tray_icon && tray_icon) || fail "no tray icon"
xdotool windowminimize "$info"
wait_until 5 bash -c "[ \"\$(xwininfo -id $info | awk '/Map State:/ {print \$NF}')\" != IsViewable ]" ||
  fail "INFO did not minimise"
# Openbox minimises a transient with its main window, which hides into the tray; restoring the
# main window is then a double click on the icon. Where the main window stayed, it is activated.
if [ "$(map_state "$main")" = IsViewable ]; then
  xdotool windowactivate "$main" 2>/dev/null || true
else
  xdotool mousemove $((ix + 8)) $((iy + 8)) click --repeat 2 --delay 80 1
fi
viewable() { [ "$(map_state "$1")" = IsViewable ]; }
wait_until 5 viewable "$main" || fail "the main window did not come back within 5 s"
wait_until 5 viewable "$info" || fail "INFO stayed minimised 5 s after the main window was restored"

echo "INFO still holds the program: Enter on it closes it"
xdotool windowactivate --sync "$info" key Return
no_window_named INFO || fail "INFO did not close"
echo PASS
