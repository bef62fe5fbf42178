#!/usr/bin/env bash
# Soak under wine: TICKS ticks of the real main window on the Win32 platform, half of them
# clicking the click target, which must count exactly as many clicks as there were matching
# ticks; the GDI and USER object counts must not grow. (wine's GetGuiResources answers 0, so
# under wine the counts are only reported; on Windows they are real.)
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

start wine "$target_program"
target=$(window_named 'ClickTarget [0-9]+' 30) || fail "the click target did not open"
read -r tx ty < <(window_origin "$target")
clicks() { xdotool getwindowname "$target" | awk '{print $2}'; }

result=$(timeout 300 wine "$soak" "$ticks" $((tx + 100)) $((ty + 100)) | tr -d '\r') ||
  fail "the soak failed: $result"
echo "$result"
matching=$(sed -n 's/.*matching=\([0-9]*\).*/\1/p' <<<"$result")
wait_until 10 bash -c "[ \$(xdotool getwindowname $target | awk '{print \$2}') -ge $matching ]" || true
sleep 0.5
[ "$(clicks)" = "$matching" ] || fail "the target counted $(clicks) clicks for $matching matching ticks"
echo "PASS: $matching clicks for $matching matching ticks of $ticks"
