# Helpers for tests on a real Wayland compositor: a private headless sway, with the wlroots
# protocols, no XWayland and no input devices of its own. Source it; everything started here is
# stopped, and every file removed, when the test ends.
#
# sway refuses to run as root. As root (CI), the compositor runs as an unprivileged user made for
# this test alone (tests/user-processes.sh) and removed at its end; the test's own clients stay
# root, which may use the compositor's socket. As an ordinary user, everything runs as that user.

started_pids=()
session=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-sway.XXXXXX")
chmod 755 "$session"

fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "$session"/*.log; do tail -5 "$log" | sed "s/^/  $(basename "$log"): /" >&2; done
  exit 1
}

# Stops everything the test started, by PID, the compositor last.
stop_started() {
  local i pid
  for ((i = ${#started_pids[@]} - 1; i >= 0; i--)); do
    pid=${started_pids[$i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  started_pids=()
}
cleanup() {
  stop_started
  remove_run_user
  rm -rf "$session"
}
trap cleanup EXIT

# start COMMAND...: runs COMMAND in the background; its PID is in $last_pid.
start() {
  "$@" &
  last_pid=$!
  started_pids+=("$last_pid")
}

# shellcheck source=tests/wait.sh
. "$(dirname "${BASH_SOURCE[0]}")/../wait.sh"
# shellcheck source=tests/user-processes.sh
. "$(dirname "${BASH_SOURCE[0]}")/../user-processes.sh"

# The clients' side: a home, configuration and runtime folder of the test's own, no D-Bus, no X.
export HOME=$session/home XDG_CONFIG_HOME=$session/config XDG_CACHE_HOME=$session/cache
export XDG_DATA_HOME=$session/data XDG_RUNTIME_DIR=$session/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK QT_QPA_PLATFORM KOLORWART_PLATFORM

# start_sway OUTPUTS CONFIG: starts sway with OUTPUTS headless outputs and the lines of CONFIG
# (after a few of the test's own: no XWayland, no window borders, the keyboard not following
# the mouse unless sway_focus_follows_mouse=yes, sway's default); sets WAYLAND_DISPLAY (the
# socket's full path), SWAYSOCK and $sway_pid.
start_sway() {
  local outputs=$1 runtime=$session/sway-runtime
  mkdir -p "$runtime" "$session/sway-home"
  chmod 700 "$runtime"
  {
    echo "xwayland disable"
    echo "default_border none"
    echo "default_floating_border none"
    echo "focus_follows_mouse ${sway_focus_follows_mouse:-no}"
    echo "$2"
  } >"$session/sway.conf"
  chmod 644 "$session/sway.conf"
  local as=()
  if [ "$(id -u)" = 0 ]; then
    [ -n "$run_user" ] || make_run_user kwsway || fail "cannot make the compositor's user"
    chown "$run_user:" "$runtime" "$session/sway-home"
    as=(setpriv --reuid="$run_user" --regid="$run_user" --clear-groups)
  fi
  start "${as[@]}" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$session/sway-home" \
    XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS="$outputs" \
    sway -c "$session/sway.conf" >"$session/sway.log" 2>&1
  sway_pid=$last_pid
  wait_until 10 compgen -G "$runtime/sway-ipc.*.sock" >/dev/null || fail "sway did not start"
  SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*.sock" | head -1)
  WAYLAND_DISPLAY=$(compgen -G "$runtime/wayland-[0-9]" | head -1)
  export SWAYSOCK WAYLAND_DISPLAY
  wait_until 5 swaymsg -t get_version >/dev/null 2>&1 || fail "sway does not answer"
}

# start_pointer: a pointer device in the seat, as a user's mouse would be (headless sway has
# none): wayvnc adds a virtual one, wayvnc 0.9 (Debian 13) only while a VNC client is connected,
# so one connects (vnc-client.py). Then `swaymsg seat seat0 cursor set X Y` moves it.
start_pointer() {
  start wayvnc -u "$session/vnc.sock" >"$session/wayvnc.log" 2>&1
  wait_until 5 test -S "$session/vnc.sock" || fail "wayvnc did not listen: $(cat "$session/wayvnc.log")"
  start python3 "$(dirname "${BASH_SOURCE[0]}")/vnc-client.py" "$session/vnc.sock" >"$session/vnc-client.log" 2>&1
  wait_until 5 seat_has_pointer || fail "wayvnc added no pointer: $(cat "$session/wayvnc.log" "$session/vnc-client.log")"
}
seat_has_pointer() { swaymsg -t get_seats | grep -q '"type": "pointer"'; }

# hide_resting_pointer: headless sway draws the pointer into the screen image itself, where a
# hardware cursor would stay out of it, and a click leaves the pointer on the watched point. This
# hides a pointer that rests for 100 ms (the seat's devices must be attached again after a seat
# command, or sway 1.7 drops them).
hide_resting_pointer() {
  swaymsg 'seat seat0 hide_cursor 100' >/dev/null
  swaymsg 'seat seat0 attach "*"' >/dev/null
  wait_until 5 seat_has_pointer || fail "the seat lost its pointer"
}

# pointer_at X Y: puts the pointer on the point of the layout. sway counts `cursor set` from the
# layout's top-left corner, which is not 0,0 when an output lies left of or above it. A test whose
# outputs stay put may set layout_origin="X Y" once, which spares asking sway each time.
# The pointer goes to the pixel's middle: sway turns `cursor set` into a fraction of the layout
# in single precision, and sway 1.10 puts a pixel's edge back a hair short of it, in the pixel
# before (`cursor set 1001 903` reaches clients as 1000.99609375), which the hot spot is then on.
pointer_at() {
  local origin=${layout_origin:-}
  [ -n "$origin" ] || origin=$(swaymsg -t get_outputs | python3 -c '
import json, sys
rects = [o["rect"] for o in json.load(sys.stdin) if o.get("active", True)]
print(min(r["x"] for r in rects), min(r["y"] for r in rects))')
  swaymsg -- seat seat0 cursor set "$(($1 - ${origin% *})).5" "$(($2 - ${origin#* })).5" >/dev/null
}

# windows: one line per window, tab-separated: x, y, width, height (of its inside), focused,
# app_id, title, sway's id.
windows() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("pid"):
        r, w = node["rect"], node["window_rect"]
        print(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"], node["focused"],
              node.get("app_id") or "-", node.get("name"), node["id"], sep="\t")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}

# window_titled TITLE: "X Y W H" of the window with exactly that title, or nothing.
window_titled() { windows | awk -F'\t' -v t="$1" '$7 == t {print $1, $2, $3, $4; exit}'; }
# has_window TITLE: whether a window has exactly that title; no_window likewise.
has_window() { [ -n "$(window_titled "$1")" ]; }
no_window() { ! has_window "$1"; }
# window_id TITLE: sway's id of the window with exactly that title, or nothing. A window that
# closes and a new one with the same title have different ids.
window_id() { windows | awk -F'\t' -v t="$1" '$7 == t {print $8; exit}'; }
# window_gone ID: whether no window has that id any more.
window_gone() {
  [ -n "$1" ] && ! windows | awk -F'\t' -v id="$1" '$8 == id {found = 1} END {exit !found}'
}
# has_focus TITLE: gives the keyboard to the window with exactly that title, and says whether it
# has it now.
has_focus() { focus_title "$1" && [ "$(focused_title)" = "$1" ]; }
# focused_title: the title of the window with the keyboard.
focused_title() { windows | awk -F'\t' '$5 == "True" {print $7}'; }

# monotonic_ms: the system's monotonic clock in milliseconds, as 32 bits, as Wayland events
# carry it.
monotonic_ms() { python3 -c 'import time; print(int(time.monotonic() * 1000) & 0xffffffff)'; }

# focus_title TITLE: gives the keyboard to the window with exactly that title.
focus_title() { swaymsg "[title=\"^$1\$\"] focus" >/dev/null; }

# key KEY...: types keys into the focused window.
key() { local k; for k in "$@"; do wtype -k "$k"; done; }

# bmp_pixel FILE: the one pixel of a 58-byte BMP dump as rrggbb, or nothing.
bmp_pixel() {
  [ -f "$1" ] && [ "$(stat -c %s "$1")" = 58 ] || return 0
  od -An -tx1 -j54 -N3 "$1" | awk '{print $3 $2 $1}'
}

# dump_is RRGGBB: whether the program's dump file holds that colour.
dump_is() { [ "$(bmp_pixel "$HOME/myfile.bmp")" = "$1" ]; }

# screen_pixel X Y: the colour the compositor shows at X,Y as rrggbb, read by grim.
screen_pixel() {
  grim -g "$1,$2 1x1" -t ppm - | tail -c 3 | od -An -tx1 | tr -d ' \n'
}

# wev: a Wayland client nobody here wrote, which reports every event it gets. start_wev X Y W H
# opens it floating there, its log in $events.
events=$session/wev.log
start_wev() {
  swaymsg "for_window [app_id=\"wev\"] \"floating enable, resize set $3 $4, move position $1 $2\"" \
    >/dev/null
  start stdbuf -oL wev >"$events" 2>&1
  wait_until 5 has_window wev || fail "wev did not open"
}

# start_wev_target: wev floating at 20,20 (200x150) as the target of a capture, the pointer away
# from it at 620,40; the colour wev shows at 120,95 (100,75 inside it) in $wev_color.
start_wev_target() {
  start_wev 20 20 200 150
  pointer_at 620 40
  wev_color=$(screen_pixel 120 95)
  [ "$wev_color" != "$(screen_pixel 10 10)" ] || fail "wev shows the background's colour"
}

# start_program PROGRAM: starts the program and waits for its main window; its PID in
# $program_pid.
start_program() {
  start "$1"
  program_pid=$last_pid
  wait_until 10 has_window 'Kolorwart ver. 0.9b' || fail "the main window did not open"
}

# click X Y: the user's left click there.
click() {
  pointer_at "$1" "$2"
  swaymsg seat seat0 cursor press button1 >/dev/null
  swaymsg seat seat0 cursor release button1 >/dev/null
}

# wev_buttons STATE: wev's reports of the left button in STATE (1 pressed, 0 released), one line
# each. A client holds a pointer object for each time the seat gained a pointer, and wev reports
# the same event on each of them: one event is one serial.
wev_buttons() {
  grep "button: 272 (left), state: $1 " "$events" | awk '!seen[$5]++' || true
}
# wev_presses: how many left-button presses wev has reported; wev_releases likewise.
wev_presses() { wev_buttons 1 | wc -l; }
wev_releases() { wev_buttons 0 | wc -l; }
# wev_pressed N: whether wev has reported at least N left-button presses.
wev_pressed() { [ "$(wev_presses)" -ge "$1" ]; }
