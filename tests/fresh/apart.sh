#!/usr/bin/env bash
# Two test runs on one machine stay apart: a second headless GNOME session (tests/portal) starts
# and ends, ending its user's leftovers, while a first one runs; the first session's command and
# its portal must live on untouched.   apart.sh     (as root)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
session=$here/../portal/gnome-session.sh
# shellcheck source=tests/wait.sh
. "$here/../wait.sh"
meet=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-apart.XXXXXX")
chmod 1777 "$meet"
first_pid=
trap '[ -z "$first_pid" ] || kill "$first_pid" 2>/dev/null; rm -rf "$meet"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The first session waits, up to 120 s, for the second to have ended, then looks at its portal.
# shellcheck disable=SC2016 # expanded by the session's shell
bash "$session" bash -c 'touch "$0/first-ready"
  for _ in $(seq 1200); do [ -e "$0/second-done" ] && break; sleep 0.1; done
  [ -e "$0/second-done" ] || { echo "the second session did not end within 120 s" >&2; exit 1; }
  kill -0 "$KOLORWART_PORTAL_PID" || { echo "the first session lost its portal" >&2; exit 1; }' \
  "$meet" >"$meet/first.log" 2>&1 &
first_pid=$!
wait_until 60 test -e "$meet/first-ready" || fail "the first session did not start: $(cat "$meet/first.log")"
echo "a second session starts and ends while the first runs"
timeout 150 bash "$session" true >"$meet/second.log" 2>&1 ||
  fail "the second session failed (status $?): $(cat "$meet/second.log")"
touch "$meet/second-done"
status=0
wait "$first_pid" || status=$?
first_pid=
[ "$status" = 0 ] || fail "the first session ended with status $status: $(cat "$meet/first.log")"
echo "the first session's command and portal lived on"
