#!/usr/bin/env bash
# A headless KDE Plasma session for the tests: KWin 5.27 on Wayland with one virtual 1280x1024
# output, PipeWire with WirePlumber, and the desktop portal with its KDE backend, on a bus of
# their own, run as an unprivileged user of their own (not the GNOME tests' user).
#   kde-session.sh COMMAND...     (as root)
# COMMAND runs as that user inside the session (see kde-session-inside.sh); everything started
# is stopped by PID afterwards and the folders removed. Exits with COMMAND's status.
set -euo pipefail
# The session's user is this run's own (tests/user-processes.sh, not the GNOME tests' either):
# ending its leftovers touches no other run's session.
top=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-kde.XXXXXX")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/user-processes.sh
. "$here/../user-processes.sh"
trap 'remove_run_user; rm -rf "$top"' EXIT
make_run_user kwkde "$top/home"
mkdir -m 700 "$top/run" "$top/home"
mkdir "$top/bin" "$top/portals"
chmod 755 "$top"
chown "$run_user:" "$top/run" "$top/home"
# The user reads the scripts and programs from copies of its own (the clone may be unreadable).
share_with_user "$top" "$(cd "$here/.." && pwd)" "$@"
# kwin_wayland carries the file capability cap_sys_resource; where that lies outside the
# bounding set (a container) its exec fails. A copy carries no file capabilities.
cp /usr/bin/kwin_wayland "$top/bin/"
# The portal looks in this folder alone: only the KDE backend, not the GNOME or GTK ones also
# installed here (which it would try to start, and wait for).
cp /usr/share/xdg-desktop-portal/portals/kde.portal "$top/portals/"
runuser -u "$run_user" -- env -i PATH=/usr/bin:/bin HOME="$top/home" LANG=C.UTF-8 \
  KOLORWART_KWIN="$top/bin/kwin_wayland" KOLORWART_KWIN_OPTIONS=--no-kactivities \
  XDG_DESKTOP_PORTAL_DIR="$top/portals" \
  dbus-run-session -- bash "$top/tests/portal/kde-session-inside.sh" "$top/run" "${shared_args[@]}"
