# Helpers for end-to-end tests. Source it from a test running inside scripts/xsession.sh: the
# test then has a home folder of its own, removed at the end with everything it started.

started_pids=()

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Stops everything the test started, by PID.
stop_started() {
  local pid
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
HOME=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-home.XXXXXX")
export HOME
remove_home() { rm -rf "$HOME"; }

# What runs when the test ends, in this order: the started processes, then whatever was added.
cleanups=(stop_started remove_home)
add_cleanup() { cleanups=("${cleanups[@]:0:1}" "$1" "${cleanups[@]:1}"); }
run_cleanups() {
  local cleanup
  for cleanup in "${cleanups[@]}"; do "$cleanup"; done
}
trap run_cleanups EXIT

# start COMMAND...: runs COMMAND in the background and remembers it; its PID is in $last_pid.
start() {
  "$@" &
  last_pid=$!
  started_pids+=("$last_pid")
}

# window_named TITLE [SECONDS]: the id of the visible window with exactly that title.
# (A search can end early with an X error when some other window goes away during it, so it is
# asked again until the time is up.)
window_named() {
  local id i
  for i in $(seq $((${2:-10} * 20))); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && echo "$id" && return 0
    sleep 0.05
  done
  return 1
}

# no_window_named TITLE [SECONDS]: waits until no visible window has that title.
no_window_named() {
  local i
  for i in $(seq $((${2:-5} * 20))); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}

# window_origin ID: "X Y", the screen position of the window's top-left inner pixel.
window_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'
}

# window_size ID: "WIDTH HEIGHT" of the window's inside.
window_size() {
  xwininfo -id "$1" | awk '/^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w, h}'
}

# bmp_pixel FILE: the one pixel of a 58-byte BMP dump as rrggbb, or nothing.
bmp_pixel() {
  [ -f "$1" ] && [ "$(stat -c %s "$1")" = 58 ] || return 0
  od -An -tx1 -j54 -N3 "$1" | awk '{print $3 $2 $1}'
}

# wait_for_pixel FILE RRGGBB [SECONDS]: waits until the dump holds that colour.
wait_for_pixel() {
  local i
  for i in $(seq $((${3:-5} * 20))); do
    [ "$(bmp_pixel "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  return 1
}

# pattern_colours X Y [X Y]...: the colour of tests/wayland/pattern.py's picture (every pixel
# differs from its neighbours) at each point, as rrggbb, one a line.
pattern_colours() {
  python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); from pattern import color
a = [int(v) for v in sys.argv[2:]]
print("\n".join(color(x, y).hex() for x, y in zip(a[::2], a[1::2])))' \
    "$(dirname "${BASH_SOURCE[0]}")/../wayland" "$@"
}

# in_client_list ID: whether the window manager lists the window among its clients.
in_client_list() {
  xprop -root _NET_CLIENT_LIST | grep -qiw "$(printf '0x%x' "$1")"
}

# map_state ID: IsViewable, IsUnMapped or IsUnviewable.
map_state() {
  xwininfo -id "$1" | awk '/Map State:/ {print $NF}'
}

# shellcheck source=tests/wait.sh
. "$(dirname "${BASH_SOURCE[0]}")/../wait.sh"

# screen_md5 X Y W H: a fingerprint of what that part of the screen shows.
screen_md5() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut "$1" "$2" "$3" "$4" | md5sum | cut -c1-32
}

# stays_put SECONDS COMMAND...: whether COMMAND prints the same after SECONDS as it does now.
stays_put() {
  local seconds=$1 before
  shift
  before=$("$@")
  sleep "$seconds"
  [ "$("$@")" = "$before" ]
}

# xev: a client nobody here wrote, which reports every event it gets. start_xev [GEOMETRY] opens
# it at GEOMETRY (300x200+600+400 unless given) with its log in $events and sets cx, cy to the
# top-left of its inside.
events=$HOME/xev.log
start_xev() {
  local client
  start stdbuf -oL xev -geometry "${1:-300x200+600+400}" >"$events"
  client=$(window_named 'Event Tester' 30) || fail "xev did not open within 30 s"
  read -r cx cy < <(window_origin "$client")
}

# start_on_xev PROGRAM: start_xev, px, py a point on xev's white background, then PROGRAM
# started and main the id of its main window.
start_on_xev() {
  start_xev
  # shellcheck disable=SC2034 # px, py and main are for the test
  px=$((cx + 200)) py=$((cy + 150))
  start "$1"
  main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"
}

# start_with_icon PROGRAM: starts PROGRAM under tests/sni.sh's host (sourced before), sets main
# to its main window's id and waits for its icon to register with the watcher.
start_with_icon() {
  start "$1"
  # shellcheck disable=SC2034 # for the test
  main=$(window_named 'Kolorwart ver. 0.9b') || fail "the main window did not open"
  wait_until 5 item_registered || fail "the icon did not register with the watcher"
}

# presses: how many button presses xev has reported.
presses() { grep -c '^ButtonPress' "$events" || true; }

# wait_for_presses N SECONDS: waits until xev has reported N presses.
wait_for_presses() {
  local i
  for i in $(seq $(($2 * 20))); do
    [ "$(presses)" -ge "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# button_events: xev's button events so far, one a line: "press|release BUTTON TIME X,Y", with
# the X server's time in milliseconds and the pointer's position on the screen.
button_events() {
  awk '/^ButtonPress/ { kind = "press" }
       /^ButtonRelease/ { kind = "release" }
       kind != "" && match($0, /time [0-9]+/) { time = substr($0, RSTART + 5, RLENGTH - 5) }
       kind != "" && match($0, /root:\([-0-9]+,[-0-9]+\)/) { at = substr($0, RSTART + 6, RLENGTH - 7) }
       kind != "" && match($0, /button [0-9]+/) {
         print kind, substr($0, RSTART + 7, RLENGTH - 7), time, at; kind = "" }' "$events"
}

# last_leave_before_press: the time of the last LeaveNotify xev reported before its first button
# press.
last_leave_before_press() {
  awk '/^LeaveNotify/ { leave = 1; next }
       /^ButtonPress/ { exit }
       leave && match($0, /time [0-9]+/) { time = substr($0, RSTART + 5, RLENGTH - 5); leave = 0 }
       END { if (time == "") exit 1; print time }' "$events"
}

# left_clicks_at X Y: prints the time of each press when every button event xev has reported
# is a left press followed by its release, both at (X, Y); otherwise says what came and fails.
left_clicks_at() {
  button_events | awk -v at="$1,$2" '
    NR % 2 == 1 && ($1 != "press" || $2 != 1 || $4 != at) { bad = "event " NR ": " $0 }
    NR % 2 == 0 && ($1 != "release" || $2 != 1 || $4 != at || $3 < time) { bad = "event " NR ": " $0 }
    { time = $3; if (NR % 2 == 1) times = times $3 "\n" }
    END {
      if (NR % 2 == 1 && bad == "") bad = "a press with no release: " $0
      if (bad != "") { print "not a left click at " at ", " bad > "/dev/stderr"; exit 1 }
      printf "%s", times }'
}

# gaps_within PERIOD_MS: whether each gap between the times on standard input (milliseconds,
# one a line) is within 15 % of PERIOD_MS; prints the gaps.
gaps_within() {
  awk -v period="$1" 'NR > 1 { gap = $1 - last; gaps = gaps " " gap
                               if (gap < period * 0.85 || gap > period * 1.15) bad = 1 }
                      { last = $1 }
                      END { print "gaps between clicks (ms):" gaps; exit bad }'
}
