#!/usr/bin/env bash
# End to end: Ctrl+Alt+Shift+K starts and stops the watch while another client (xev) has the
# focus; a second program asking for the key meanwhile is told once that it is taken.
# Usage (inside scripts/xsession.sh): global-key.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

start_on_xev "$program"
xdotool windowactivate --sync "$main" key Tab Tab ctrl+a type 1
xdotool mousemove "$px" "$py" click 3  # xev takes the focus; a right click is no left click
"$program" --capture || fail "--capture failed"

echo "the key starts the watch with xev focused"
xdotool key ctrl+alt+shift+k
before=$(presses)
wait_for_presses $((before + 2)) 4 || fail "no clicks in 4 s after the key"

echo "and stops it"
xdotool key ctrl+alt+shift+k
stopped=no
for _ in 1 2 3; do stays_put 1.5 presses && stopped=yes && break; done
[ "$stopped" = yes ] || fail "the clicks went on after the key"
grep -qE 'keysym 0x(4b|6b),' "$events" && fail "the key's K reached xev"

echo "a second program (in a place of its own) cannot have the key and says so once"
mkdir -m 700 "$HOME/other"
start env XDG_RUNTIME_DIR="$HOME/other" "$program" 2>"$HOME/other/stderr"
wait_until 20 grep -q 'taken' "$HOME/other/stderr" || fail "the second program did not say the key is taken"
[ "$(grep -c 'Ctrl+Alt+Shift+K' "$HOME/other/stderr")" = 1 ] || fail "it said: $(cat "$HOME/other/stderr")"
! window_named Kolorwart 2 >/dev/null || fail "a box opened for the taken key"
echo "PASS"
