# Helpers for the end-to-end tests on headless GNOME. Source it from a test run inside
# gnome-session.sh; the test's files go to its HOME, which the session removes.

program=$1
screen=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
started_pids=()
stop_started() {
  local pid
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_started EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- the program's log:" >&2
  cat "$log" >&2 || true
  if [ -s "${events:-}" ]; then
    echo "--- the pointer as wev saw it last:" >&2
    grep -F 'wl_pointer]' "$events" | grep -v 'frame$' | tail -n 40 >&2 || true
  fi
  exit 1
}

# shellcheck source=tests/wait.sh
. "$(dirname "${BASH_SOURCE[0]}")/../wait.sh"

# input STEP...: the user's pointer and keyboard (see gnome_input.py).
input() { python3 "$here/gnome_input.py" "$@"; }

# The approval dialog of the portal, centred on the first 1280x1024 monitor: its Share button,
# its Cancel button and its switch "Allow remote interaction" (which starts off). While it
# shows, the point share_probe (on the blue desktop otherwise) has the Share button's blue. With
# two monitors, it lists both, and the user picks the second (second_monitor). Where the
# program's window lies: mutter 43 puts it at the top left, mutter 48 centres it (window_at).
share_blue=3584e4
if [ "$(mutter --version | sed -n '1s/^mutter \([0-9]*\).*/\1/p')" -ge 48 ]; then
  window_origin=(514 439)
  # mutter 48 centres the dialog, or moves it aside when a window lies there: it is found by its
  # blue, whose top right is the Share button's (place_dialog). Offered a restore token it cannot
  # use, it has no "Remember This Selection" box (ticked, blue, otherwise), and the switch lies
  # higher. With two monitors, shown side by side below the switch, none is chosen and Share is
  # grey until one is: the blue is then the Remember box's alone. The first picture of the
  # dialog can be partly drawn: it is placed once two looks agree.
  place_dialog() {
    local x y w right box
    box=$("$screen" find "$share_blue") || return 1
    sleep 0.3
    [ "$("$screen" find "$share_blue")" = "$box" ] || return 1
    read -r x y w _ <<<"$box"
    if [ "$w" -lt 40 ]; then
      right=$((x + 428)) y=$((y - 76))
    else
      right=$((x + w - 1))
    fi
    share=$((right - 40)),$((y + 17)) cancel=$((right - 603)),$((y + 16))
    interaction=$((right - 67)),$((y + 150)) interaction_without_remember=$((right - 67)),$((y + 98))
    remember_probe="$((right - 422)) $((y + 77))" second_monitor=$((right - 199)),$((y + 352))
    # The switch's left end, blue once it is on (and the pointer off it: under the pointer it is
    # lighter), and the dialog's title, where the pointer rests meanwhile.
    switch_probe="$((right - 80)) $((y + 150))" switch_probe_without_remember="$((right - 80)) $((y + 98))"
    title=$((right - 330)),$((y + 17))
  }
  wait_for_dialog() { wait_until 20 place_dialog; }
  dialog_gone() { ! "$screen" find "$share_blue" >/dev/null; }
else
  share=853,385 cancel=430,385 share_probe="818 372" interaction=830,584 window_origin=(0 0)
  # With two monitors the first is ticked, and the switch lies lower.
  if [ "${GNOME_MONITORS:-1}" = 2 ]; then interaction=830,638 second_monitor=470,553; fi
  # wait_for_dialog: waits until the approval dialog shows (always in the same place).
  wait_for_dialog() { "$screen" wait $share_probe "$share_blue" 20 >/dev/null; }
  dialog_gone() { ! "$screen" wait $share_probe "$share_blue" 0 >/dev/null; }
fi
# The program's boxes: an error box's icon has pixels of exactly this red, a notice's (nothing
# failed, the user has a step to take again) of exactly this other colour, and the OK button lies
# at a fixed offset from them (Debian 12 has Qt 6.4, whose notice shows a light bulb; Debian 13
# has Qt 6.8, whose icons are others).
if ls /usr/lib/*/libQt6Core.so.6.[5-9]* >/dev/null 2>&1; then
  icon_red=e41e25 ok_offset=(433 61) icon_notice=46a2da notice_ok_offset=(430 58)
else
  icon_red=d42929 ok_offset=(423 62) icon_notice=eee7aa notice_ok_offset=(408 96)
fi
# window_at X Y: the point X,Y of the program's window as mutter 43 places it, wherever this
# mutter places the window.
window_at() { echo "$((window_origin[0] + $1)),$((window_origin[1] + $2))"; }

# approve [second-monitor]: the user allows the screen (the second monitor if so asked) and the
# pointer in the dialog.
# Now and then the dialog of mutter 48 misses a click that lands on it (in about one run of the
# lost-stream test in four, on Cancel or on Share, the dialog in its place and still, the pointer
# on the button): a user who sees the switch still off, or the dialog still there, clicks again.
# So does the test, once, where it can see the switch (on mutter 48), after a wait long enough
# for a dialog that is slow to answer (a click it takes late would undo the second).
approve() {
  wait_for_dialog || fail "no approval dialog came"
  local at=$interaction probe=${switch_probe:-}
  if [ "${1:-}" = second-monitor ]; then input "move:$second_monitor" click wait:0.5; fi
  if [ -n "${remember_probe:-}" ] && [ "$("$screen" pixel $remember_probe)" != "$share_blue" ]; then
    at=$interaction_without_remember probe=$switch_probe_without_remember
  fi
  input "move:$at" click
  if [ -n "$probe" ] && ! { input "move:$title" && "$screen" wait $probe "$share_blue" 6 >/dev/null; }; then
    echo "(the switch stayed off after a click: clicked again)"
    input "move:$at" click
  fi
  sleep 0.5
  click_to_answer Share "$share"
}
# share_second_monitor: the first capture, taken on the second monitor (its point 600,700) with
# the program on the first: the dialog asks and the user shares the second monitor. The pointer
# is on the dialog's Share button when the dialog is answered, so the capture that asked takes
# nothing and a notice says so, whose OK is pressed.
share_second_monitor() {
  input move:600,700 key:Return
  approve second-monitor
  wait_until 10 grep -q 'CursorPos: .*nothing was captured' "$log" ||
    fail "the first capture did not say that it took nothing"
  wait_until 5 notice_shown || fail "no notice that nothing was captured"
  press_ok
}
# refuse: the user cancels the dialog.
refuse() {
  wait_for_dialog || fail "no approval dialog came"
  click_to_answer Cancel "$cancel"
}
# click_to_answer BUTTON X,Y: a click on the dialog's BUTTON at X,Y, again if the dialog stays;
# it must then go (if not, the screen is kept in the test's home for a look).
click_to_answer() {
  input "move:$2" click
  wait_until 10 dialog_gone && return 0
  echo "(the dialog stayed after a click on $1: clicked again)"
  input "move:$2" click
  wait_until 5 dialog_gone && return 0
  "$screen" shot "$HOME/dialog-stayed.ppm" || true
  fail "the approval dialog stayed after a click on $1 (the program has asked the portal to start $(grep -c 'member=Start' "$requests" 2>/dev/null) sessions)"
}

error_box_shown() { "$screen" find "$icon_red" >/dev/null; }
error_box_gone() { ! error_box_shown; }
notice_shown() { "$screen" find "$icon_notice" >/dev/null; }
# box_gone: neither an error box nor a notice shows.
box_gone() { error_box_gone && ! notice_shown; }
# press_ok: OK on the error box or the notice that shows.
press_ok() {
  local x y try at
  # The screen is read through a screen cast, which can lag on a loaded machine: a key sent while
  # the box only seems to be there would go to the main window (and capture). So the click on OK
  # is given time to show, and Return (the box has the keyboard; a longer text makes a larger
  # box, whose OK lies elsewhere) comes only for a box still there after it. Up to three tries.
  for try in 1 2 3; do
    if read -r x y _ < <("$screen" find "$icon_red"); then
      at=$((x + ok_offset[0])),$((y + ok_offset[1]))
    elif read -r x y _ < <("$screen" find "$icon_notice"); then
      at=$((x + notice_ok_offset[0])),$((y + notice_ok_offset[1]))
    else
      [ "$try" -gt 1 ] && return 0
      fail "no box"
    fi
    input "move:$at" click
    wait_until 2 box_gone && return 0
    input key:Return
    wait_until 2 box_gone && return 0
  done
  fail "the box stayed after OK"
}

# close_boxes: OK on every box that shows (or comes within 2 s of the last one closing).
close_boxes() {
  local i
  for i in 1 2 3; do
    wait_until 2 box_gone && return 0
    press_ok
  done
  box_gone || fail "a box stayed after three OKs"
}

# wev, a client nobody here wrote, reports every event it gets; mutter puts its window at the
# top of the monitor. start_wev [X Y] opens it with its log in $events, waits until it is drawn,
# and sets px, py to a point on it (X,Y of the monitor, 700,300 unless given) and wev_at to where
# wev itself sees that point.
events=$HOME/wev.log
start_wev() {
  stdbuf -oL wev >"$events" 2>&1 &
  started_pids+=($!)
  px=${1:-700} py=${2:-300}
  wait_until 10 grep -q 'configure: width: [1-9]' "$events" || fail "wev did not open"
  sleep 1
  input "move:$px,$py"
  wait_until 5 grep -q 'x, y: ' "$events" || fail "wev saw no pointer"
  wev_at=$(grep -o 'x, y: [0-9.]*, [0-9.]*' "$events" | tail -1)
}

# presses: how many left button presses wev has received.
presses() { grep -c 'button: 272 (left), state: 1 (pressed)' "$events" || true; }
# pressed_at: where the pointer was at the left presses, as wev last saw it before each (one
# line for each place).
pressed_at() {
  awk 'match($0, /x, y: [0-9.]*, [0-9.]*/) { at = substr($0, RSTART, RLENGTH) }
    /button: 272 \(left\), state: 1 \(pressed\)/ { print at }' "$events" | sort -u
}
at_least_presses() { [ "$(presses)" -ge "$1" ]; }
wait_for_presses() { wait_until "$2" at_least_presses "$1"; }

# start_program: starts the program on the portal platform (it puts its window on Wayland), its
# errors logged in $log; waits for its window (top-left) and gives it the keyboard with a click
# on an empty part of it.
log=$HOME/kolorwart.log
requests=$HOME/requests.log
start_program() {
  # The sessions the program asks for, and their starts (each start shows one dialog).
  dbus-monitor --session "type='method_call',interface='org.freedesktop.portal.RemoteDesktop'" \
    >"$requests" 2>&1 &
  started_pids+=($!)
  KOLORWART_PLATFORM=portal "$program" >"$log" 2>&1 &
  started_pids+=($!)
  program_pid=$!
  sleep 2
  input "move:$(window_at 90 88)" click
}

# bring_forward: the user starts the program again, which brings the running window forward
# (mutter 48 puts windows in the middle, where wev covers it once wev was clicked) and ends.
bring_forward() {
  KOLORWART_PLATFORM=portal timeout 10 "$program" >"$HOME/second-start.log" 2>&1 ||
    fail "a second start did not end by itself: $(cat "$HOME/second-start.log")"
  sleep 1
}

# bmp_pixel FILE: the one pixel of the dump as rrggbb, or nothing.
bmp_pixel() {
  [ -f "$1" ] && [ "$(stat -c %s "$1")" = 58 ] || return 0
  od -An -tx1 -j54 -N3 "$1" | awk '{print $3 $2 $1}'
}
dump=$HOME/myfile.bmp
dump_is() { [ "$(bmp_pixel "$dump")" = "$1" ]; }

# first_capture: the first capture opens the session (the user approves, the pointer on the
# dialog's Share then) and takes nothing, saying so in a notice (nothing failed: the information
# icon, not the error's). After the notice's OK the keyboard is back in the program's window,
# without a click on it: the next Enter captures.
first_capture() {
  color=$("$screen" pixel "$px" "$py")
  input "move:$px,$py" key:Return
  approve
  wait_until 10 notice_shown || fail "no notice asked to capture again after the approval$(error_box_shown && echo ' (an error box showed)')"
  [ ! -e "$dump" ] || fail "the capture that asked for approval took '$(bmp_pixel "$dump")'"
  grep -q 'nothing was captured' "$log" || fail "the box did not say that nothing was captured"
  press_ok
}
# capture_on_wev: a capture takes the point on wev and its colour.
capture_on_wev() {
  input "move:$px,$py" key:Return
  wait_until 5 dump_is "$color" || fail "the capture did not take wev's $color at $px,$py"
}
# start_watching: a period of 1 second and Start (the keyboard stays on the Start button).
start_watching() { input key:Tab key:Tab key:ctrl+a key:1 key:Tab key:Tab key:Return move:100,900; }
# capture_and_watch: the first capture opens the session (the user approves), the second takes
# the point on wev; then a period of 1 second and Start.
capture_and_watch() {
  first_capture
  capture_on_wev
  start_watching
}

# another_cast_works: another program's screen cast (mutter's own, which gnome_screen reads)
# starts and brings a picture.
another_cast_works() { "$screen" pixel 1 1 >/dev/null; }
