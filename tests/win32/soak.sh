#!/usr/bin/env bash
# Soak under wine: TICKS ticks of the real main window on the Win32 platform, half of them
# clicking the click target, which must log exactly as many presses as there were matching
# ticks, each followed by its release.
# Usage (inside scripts/xsession.sh): soak.sh PATH/TO/soak.exe PATH/TO/click_target.exe [TICKS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/../e2e/lib.sh"
# shellcheck source=tests/win32/wine-env.sh
. "$here/wine-env.sh"
soak=$1
target_program=$2
ticks=${3:-1000}

target_log=$HOME/target.log
# shellcheck source=tests/win32/target-log.sh
. "$here/target-log.sh"
start wine "$target_program" "Z:$target_log"
target=$(window_named 'ClickTarget [0-9]+' 30) || fail "the click target did not open"
read -r tx ty < <(window_origin "$target")

result=$(timeout 300 wine "$soak" "$ticks" $((tx + 100)) $((ty + 100)) | tr -d '\r') ||
  fail "the soak failed: $result"
echo "$result"
matching=$(sed -n 's/.*matching=\([0-9]*\).*/\1/p' <<<"$result")
# The soak has ended, so wine holds each click it made for the target, ahead of anything done
# after it: once the target logs a click of the test's own, it has logged every click there was.
xdotool mousemove $((tx + 90)) $((ty + 80)) click 1
own_click_logged() { tail -1 "$target_log" | grep -q '^release [0-9]* 90 80$'; }
wait_until 10 own_click_logged ||
  fail "the target did not log the test's click at 90,80 within 10 s after the soak"
soak_presses=$(($(target_presses) - 1))
[ "$soak_presses" = "$matching" ] ||
  fail "the target counted $soak_presses clicks for $matching matching ticks"
target_paired || fail "presses and releases do not pair"
echo "PASS: $matching clicks for $matching matching ticks of $ticks"
