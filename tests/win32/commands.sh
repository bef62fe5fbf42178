#!/usr/bin/env bash
# End to end under wine: the commands from the command line and the global key (RegisterHotKey)
# reach the running Kolorwart.exe while the keyboard is on the click target.
# Usage (inside scripts/xsession.sh): commands.sh PATH/TO/Kolorwart.exe PATH/TO/click_target.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/../e2e/lib.sh"
# shellcheck source=tests/win32/wine-env.sh
. "$here/wine-env.sh"
program=$1
target_program=$2
mkdir -p "$HOME/drive-d"
ln -sfn "$HOME/drive-d" "$WINEPREFIX/dosdevices/d:"

# command STATUS --OPTION: runs the command under wine, fails unless it ends with STATUS; its
# standard error is in $HOME/stderr.
command() {
  local want=$1 status=0
  shift
  timeout 60 wine "$program" "$@" >/dev/null 2>"$HOME/stderr.crlf" || status=$?
  tr -d '\r' <"$HOME/stderr.crlf" >"$HOME/stderr"
  [ "$status" = "$want" ] ||
    fail "Kolorwart.exe $*: status $status (want $want), stderr: $(cat "$HOME/stderr")"
}

target_log=$HOME/target.log
# shellcheck source=tests/win32/target-log.sh
. "$here/target-log.sh"
start wine "$target_program" "Z:$target_log" 0 0 pattern
target=$(window_named 'ClickTarget [0-9]+( at [0-9]+,[0-9]+)?' 30) || fail "no click target"

echo "--stop with none running ends with 1"
command 1 --stop

start wine "$program"
main=$(window_named 'Kolorwart ver. 0.9b' 30) || fail "Kolorwart.exe did not open its window"
xdotool windowactivate --sync "$main" key Tab Tab ctrl+a type 1

echo "--start before a capture ends with 3 and the reason"
command 3 --start
grep -q "Najpierw pobierz wsp. i kolor." "$HOME/stderr" || fail "--start said: $(cat "$HOME/stderr")"

echo "--capture takes the point under the pointer, with the target focused"
xdotool mousemove 50 150 click 3
wait_until 10 bash -c "xdotool getwindowname $target | grep -q ' at 50,150\$'" ||
  fail "wine did not see the pointer on the target"
command 0 --capture
wait_until 10 bash -c "[ -s '$HOME/drive-d/myfile.bmp' ]" || fail "--capture wrote no dump"

echo "the key starts the watch"
xdotool key ctrl+alt+shift+k
wait_until 8 bash -c "[ \$(grep -c '^press' $target_log) -ge 2 ]" ||
  fail "the target has $(target_presses) clicks 8 s after the key"
echo "--stop stops it"
command 0 --stop
stopped=no
for _ in 1 2 3; do stays_put 1.5 target_presses && stopped=yes && break; done
[ "$stopped" = yes ] || fail "the clicks went on after --stop"
echo "--toggle starts it again, the key stops it"
before=$(target_presses)
command 0 --toggle
wait_until 8 bash -c "[ \$(grep -c '^press' $target_log) -ge $((before + 2)) ]" ||
  fail "no clicks after --toggle"
xdotool key ctrl+alt+shift+k
stopped=no
for _ in 1 2 3; do stays_put 1.5 target_presses && stopped=yes && break; done
[ "$stopped" = yes ] || fail "the clicks went on after the key"
echo "PASS"
