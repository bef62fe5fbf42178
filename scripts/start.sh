#!/usr/bin/env bash
# Installs what is missing, builds Kolorwart and starts it on the current X or Wayland display.
# Without one ($DISPLAY and $WAYLAND_DISPLAY unset) it starts a private virtual display and says
# which.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset linux >/dev/null
cmake --build --preset linux --target kolorwart
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/linux/kolorwart
fi
echo "No X display is set: starting Kolorwart in a private virtual display."
exec scripts/xsession.sh run -- bash -c 'echo "Kolorwart runs on DISPLAY=$DISPLAY"; exec build/linux/kolorwart'
