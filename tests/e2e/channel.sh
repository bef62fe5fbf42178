#!/usr/bin/env bash
# End to end: the single-instance channel against what can be found at its place: a socket left
# behind, another user's socket, a runtime folder shared by all users, no runtime folder, a
# Wayland display named by its full path, connections that say nothing, and starts racing.
# Each case starts the program in a folder of its own and asks it to come forward, as a second
# start would.
# Usage (inside scripts/xsession.sh): channel.sh PATH/TO/kolorwart
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
program=$1
# The holder also runs as nobody, who may not read the clone (one in /root): a copy it can read.
holder=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-holder.XXXXXX")/socket-holder.py
cp "$here/socket-holder.py" "$holder"
chmod -R a+rX "$(dirname "$holder")"
remove_holder() { rm -rf "$(dirname "$holder")"; }
add_cleanup remove_holder
nobody=$(id -u nobody)
title='Kolorwart ver. 0.9b'
display=${DISPLAY#:}
display=${display%.*}

windows() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | wc -l; }

# A fresh runtime folder and temporary folder for each case; the program's processes of the
# case are ended at its end.
case_pids=()
new_case() {
  echo "$1"
  for pid in "${case_pids[@]}"; do
    # a program under strace first: strace, ended, would leave it running
    for child in $(pgrep -P "$pid"); do kill "$child" 2>/dev/null || true; done
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${case_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  case_pids=()
  no_window_named "$title" 10 || fail "the last case's window stayed"
  run=$(mktemp -d "$HOME/case.XXXXXX")
  mkdir -m 700 "$run/runtime" "$run/tmp"
  chmod 711 "$HOME" "$run"  # another user may pass through to the runtime folder
  export XDG_RUNTIME_DIR=$run/runtime TMPDIR=$run/tmp
  sock=$XDG_RUNTIME_DIR/kolorwart-x-$display.sock
}

# open_program [ENV...]: starts the program and waits for its window.
open_program() {
  start env "$@" "$program" 2>"$run/stderr"
  case_pids+=("$last_pid")
  window_named "$title" 20 >/dev/null || fail "no window opened; stderr: $(cat "$run/stderr")"
}

# second_start_ends [ENV...]: a second start finds the first, which comes forward, and ends.
second_start_ends() {
  local status=0
  timeout 20 env "$@" "$program" 2>"$run/second" || status=$?
  [ "$status" = 0 ] || fail "a second start ended with $status: $(cat "$run/second")"
  [ "$(windows)" = 1 ] || fail "$(windows) windows are open"
}

# holder_at PATH KIND [COMMAND...]: socket-holder.py at PATH, run through COMMAND when given,
# listening once it says so.
holder_at() {
  local path=$1 kind=$2
  shift 2
  start "$@" /usr/bin/python3 "$holder" "$path" "$kind" >"$run/holder"
  case_pids+=("$last_pid")
  wait_until 5 grep -q ready "$run/holder" || fail "the socket holder did not start"
}

new_case "a socket left behind is replaced, and the socket is the user's alone (0600)"
python3 "$holder" "$sock" stale
open_program
second_start_ends
[ "$(stat -c %a "$sock")" = 600 ] || fail "the socket's mode is $(stat -c %a "$sock")"

new_case "another user's socket in the runtime folder that answers everything: a start opens"
chmod 777 "$XDG_RUNTIME_DIR"
holder_at "$sock" answer setpriv --reuid="$nobody" --regid="$nobody" --clear-groups
chmod 700 "$XDG_RUNTIME_DIR"
open_program
grep -q "held by user $nobody" "$run/stderr" || fail "the start did not say why: $(cat "$run/stderr")"

new_case "a silent socket: a start opens and says why"
holder_at "$sock" silent
open_program
grep -q "did not answer" "$run/stderr" || fail "the start did not say why: $(cat "$run/stderr")"

new_case "a runtime folder shared by all (1777) holding another user's socket: a private one is used"
chmod 1777 "$XDG_RUNTIME_DIR"
holder_at "$sock" answer setpriv --reuid="$nobody" --regid="$nobody" --clear-groups
open_program
second_start_ends
[ "$(stat -c %a "$TMPDIR/kolorwart-$(id -u)")" = 700 ] || fail "the private folder is not 0700"

new_case "no runtime folder: one window, through a private folder"
open_program -u XDG_RUNTIME_DIR
second_start_ends -u XDG_RUNTIME_DIR
[ -S "$TMPDIR/kolorwart-$(id -u)/kolorwart-x-$display.sock" ] || fail "no socket in the private folder"

new_case "a Wayland display by its bare name and by its full path is one display"
touch "$XDG_RUNTIME_DIR/wayland-7"
open_program KOLORWART_PLATFORM=x11 WAYLAND_DISPLAY=wayland-7
second_start_ends KOLORWART_PLATFORM=x11 "WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/wayland-7"

new_case ":0 and :0.0 are one display"
open_program
second_start_ends "DISPLAY=$DISPLAY.0"

new_case "connections that say nothing, or no command, do not stop the window answering"
open_program
python3 - "$sock" <<'PY' &
import socket, sys, time
held = []
for i in range(200):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(sys.argv[1])
    if i % 2:
        s.sendall(b"rm -rf /\n" if i % 4 == 1 else b"x" * 100)
    held.append(s)
time.sleep(20)
PY
flood=$!
case_pids+=("$flood")
sleep 1
status=0
timeout 20 "$program" --show 2>"$run/second" || status=$?
[ "$status" = 0 ] || fail "--show during a flood ended with $status: $(cat "$run/second")"
[ "$(windows)" = 1 ] || fail "$(windows) windows are open"

new_case "five starts at once, each slowed down for a second on its way to the socket: one window"
for _ in 1 2 3 4 5; do
  start strace -f -qq -o /dev/null -e trace=bind -e inject=bind:delay_enter=1000000 \
    "$program" 2>>"$run/stderr"
  case_pids+=("$last_pid")
done
window_named "$title" 20 >/dev/null || fail "no window opened"
four_ended() {
  local pid ended=0
  for pid in "${case_pids[@]}"; do kill -0 "$pid" 2>/dev/null || ended=$((ended + 1)); done
  [ "$ended" -ge 4 ]
}
wait_until 30 four_ended || fail "$(windows) windows are open, and not four starts have ended: $(cat "$run/stderr")"
[ "$(windows)" = 1 ] || fail "$(windows) windows are open: $(cat "$run/stderr")"
new_case "done"
echo "PASS"
