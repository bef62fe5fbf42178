#!/usr/bin/env bash
# A headless GNOME session for the tests: mutter on Wayland with one 1280x1024 monitor (or
# GNOME_MONITORS of them, side by side), PipeWire
# with WirePlumber, and the desktop portal with its GNOME backend, all on a bus of their own and
# run as an unprivileged user (mutter and PipeWire want no root).
#   gnome-session.sh COMMAND...     (as root)
# COMMAND runs as that user inside the session, with WAYLAND_DISPLAY, the bus and a fresh HOME
# set; everything started here is stopped by PID afterwards and the folders removed. Exits with
# COMMAND's status.
set -euo pipefail
# The session's user is this run's own (tests/user-processes.sh): ending its leftovers touches no
# other run's session.
top=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-gnome.XXXXXX")
# The document portal may still have its file system mounted in the home folder for a moment.
remove_top() {
  local i
  for i in $(seq 50); do
    umount --lazy "$top/home/.cache/doc" 2>/dev/null || true
    rm -rf "$top" 2>/dev/null && return 0
    sleep 0.1
  done
  rm -rf "$top"
}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/user-processes.sh
. "$here/../user-processes.sh"
# Services the session's bus started on demand (the keyring, the accessibility bus, the document
# portal) can outlive the bus and keep the test's output open.
cleanup() {
  remove_run_user
  remove_top
}
trap cleanup EXIT
make_run_user kwgnome "$top/home"
mkdir -m 700 "$top/run" "$top/home"
chmod 755 "$top"
chown "$run_user:" "$top/run" "$top/home"
# The user reads the scripts and programs from copies of its own (the clone may be unreadable).
share_with_user "$top" "$(cd "$here/.." && pwd)" "$@"
runuser -u "$run_user" -- env -i PATH=/usr/bin:/bin HOME="$top/home" LANG=C.UTF-8 \
  GNOME_MONITORS="${GNOME_MONITORS:-1}" \
  dbus-run-session -- bash "$top/tests/portal/gnome-session-inside.sh" "$top/run" "${shared_args[@]}"
