#!/usr/bin/env bash
# The Windows zip as a user gets it: made by cpack from the Windows build, holding exactly the
# stripped program, its README and the licence; the program from the zip runs under wine.
# Usage (inside scripts/xsession.sh): zip.sh BUILD_DIR VERSION PATH/TO/click_target.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/../e2e/lib.sh"
build=$1
version=$2
target_program=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-zip.XXXXXX")
remove_work() { rm -rf "$work"; }
add_cleanup remove_work

echo "cpack makes Kolorwart-$version-win64.zip"
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
zip=$work/out/Kolorwart-$version-win64.zip
[ -f "$zip" ] || fail "no $(basename "$zip") in: $(ls "$work/out")"

echo "it holds exactly the program, a README and the licence"
folder=Kolorwart-$version-win64
expected="$folder/Kolorwart.exe
$folder/LICENSE.txt
$folder/README.txt"
listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$listed" = "$expected" ] || fail "files in the zip:
$(diff <(echo "$expected") <(echo "$listed") || true)"
unzip -q "$zip" -d "$work"
program=$work/$folder/Kolorwart.exe
x86_64-w64-mingw32-objdump -h "$program" | grep -q '\.debug' && fail "Kolorwart.exe is not stripped"
x86_64-w64-mingw32-nm "$program" 2>&1 | grep -q 'no symbols' || fail "Kolorwart.exe keeps symbols"
grep -q $'^MIT License\r$' "$work/$folder/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence in CRLF lines"

echo "Kolorwart.exe from the zip opens its window under wine and captures into d:\\myfile.bmp"
# shellcheck source=tests/win32/wine-env.sh
. "$here/../win32/wine-env.sh"
mkdir -p "$work/drive-d"
ln -sfn "$work/drive-d" "$WINEPREFIX/dosdevices/d:"
# A wine window of a known colour (wine sees the pointer over its own windows).
start wine "$target_program"
target=$(window_named 'ClickTarget [0-9]+' 30) || fail "the click target did not open"
read -r tx ty < <(window_origin "$target")
start wine "$program"
main=$(window_named 'Kolorwart ver. 0.9b' 30) || fail "Kolorwart.exe did not open its window"
xdotool mousemove $((tx + 100)) $((ty + 100))
xdotool windowactivate --sync "$main" key Return
wait_for_pixel "$work/drive-d/myfile.bmp" 2040a0 10 ||
  fail "d:\\myfile.bmp holds '$(bmp_pixel "$work/drive-d/myfile.bmp")' after Enter on blue"
echo PASS
