#!/usr/bin/env bash
# The forms at the screen scales of today's displays: dpi_test under wine at 96, 144 and 192 dpi,
# set as LogPixels in both of wine's registry keys, with the wine server restarted in between.
# The 96-dpi run measures the controls' text; the others compare theirs with it.
# Usage (inside scripts/xsession.sh): dpi.sh PATH/TO/dpi_test.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/../e2e/lib.sh"
# shellcheck source=tests/win32/wine-env.sh
. "$here/wine-env.sh"
dpi_test=$1

failed=()
for dpi in 96 144 192; do
  for key in 'HKCU\Control Panel\Desktop' \
    'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    timeout 60 wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
      fail "cannot set LogPixels to $dpi in $key"
  done
  timeout 20 wineserver -k || true
  timeout 20 wineserver -w || true
  echo "== $dpi dpi"
  timeout 300 wine "$dpi_test" --dpi="$dpi" --extents="$HOME/extents.txt" | tr -d '\r' || failed+=("$dpi")
done
[ ${#failed[@]} = 0 ] || fail "failed at ${failed[*]} dpi"
echo PASS
