#!/usr/bin/env bash
# End to end: what a screen reader learns over AT-SPI (accessibility.py), on a session bus of the
# test's own with the real accessibility bus.
# Usage (inside scripts/xsession.sh): accessibility.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1

start xlogo -bg '#2040a0' -fg '#ffffff' -geometry 160x160+700+300 -title blue-logo
blue=$(window_named blue-logo) || fail "xlogo did not open"
read -r bx by < <(window_origin "$blue")
dbus-run-session -- /usr/bin/python3 "$here/accessibility.py" "$program" $((bx + 5)) $((by + 80))
