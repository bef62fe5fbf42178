#!/usr/bin/env bash
# Runs portal_bench on a headless GNOME with the real portal, answering its approval dialog, with a window of wev showing (frames keep their size; nothing on the screen moves).
# Usage (inside tests/portal/gnome-session.sh): portal.sh PATH/TO/portal_bench
#   PATH/TO/gnome_screen PROBES SECONDS
set -euo pipefail
bench=$1 screen=$2 probes=$3 seconds=$4
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/../tests/portal/lib.sh" "$bench" "$screen"
start_wev
"$bench" "$probes" "$seconds" 700 300 &
pid=$!
started_pids+=($pid)
approve
wait "$pid" || { cat "$KOLORWART_SESSION_LOGS"/portal.log >&2; exit 1; }
