#!/usr/bin/env bash
# Installs what is missing, builds Kolorwart and starts it on the current X or Wayland display.
# Without one ($DISPLAY and $WAYLAND_DISPLAY unset) it starts a private virtual display and says
# which; Kolorwart keeps the user's own home folder there, so the dump file stays where it always
# is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
# The program alone: the tests and benchmarks, and what they need, come with scripts/test.sh.
cmake --preset linux -DKOLORWART_TESTS=OFF -DKOLORWART_BENCH=OFF >/dev/null
cmake --build --preset linux --target kolorwart
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/linux/kolorwart
fi
echo "No X display is set: starting Kolorwart in a private virtual display."
echo "Each capture is written to ${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/myfile.bmp."
export KOLORWART_USER_HOME=${HOME:-}
exec scripts/xsession.sh run -- bash -c 'echo "Kolorwart runs on DISPLAY=$DISPLAY"
  if [ -n "$KOLORWART_USER_HOME" ]; then export HOME=$KOLORWART_USER_HOME; else unset HOME; fi
  exec build/linux/kolorwart'
