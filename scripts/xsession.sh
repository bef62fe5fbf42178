#!/usr/bin/env bash
# A private X session for tests: Xvfb on a free display, with openbox as window manager, tint2
# as notification area (XEmbed tray), and a home, configuration and cache of its own in a
# temporary folder.
#
#   scripts/xsession.sh run [--no-tray] [--] COMMAND [ARGS...]
#                                       start a session, run COMMAND in it, stop it
#   scripts/xsession.sh start [--no-tray] DIR
#                                       start a session kept in DIR (empty or missing); prints
#                                       the variables to export
#   scripts/xsession.sh stop DIR        stop the session kept in DIR
#
# XSESSION_SCREEN sets the screen (default 1280x1024x24); XSESSION_XVFB_ARGS adds arguments to
# Xvfb ("-extension XTEST" to leave out an extension).
set -euo pipefail

screen_size=${XSESSION_SCREEN:-1280x1024x24}
here=$(cd "$(dirname "$0")" && pwd)
tray=1

die() { echo "xsession: $*" >&2; exit 1; }

need() {
  command -v "$1" >/dev/null || die "$1 is missing; run scripts/install-deps.sh"
}

start() {
  local dir=$1
  need Xvfb; need openbox; need xprop; need xset
  [ "$tray" = 0 ] || need tint2
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  mkdir -p "$dir/home" "$dir/config" "$dir/cache" "$dir/data" "$dir/runtime"
  chmod 700 "$dir/runtime"

  # Xvfb picks a free display itself and writes its number to fd 3.
  # shellcheck disable=SC2086  # the extra arguments are words
  Xvfb -displayfd 3 -screen 0 "$screen_size" -noreset -nolisten tcp ${XSESSION_XVFB_ARGS:-} \
    3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  local n=0
  until [ -s "$dir/display" ]; do
    kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null || die "Xvfb did not start: $(cat "$dir/xvfb.log")"
    n=$((n + 1)); [ $n -lt 100 ] || die "Xvfb gave no display number"
    sleep 0.05
  done
  local display=":$(tr -d '[:space:]' <"$dir/display")"

  cat >"$dir/env" <<ENV
export DISPLAY=$display
export HOME=$dir/home
export XDG_CONFIG_HOME=$dir/config
export XDG_CACHE_HOME=$dir/cache
export XDG_DATA_HOME=$dir/data
export XDG_RUNTIME_DIR=$dir/runtime
export DBUS_SESSION_BUS_ADDRESS=disabled:
export XSESSION_DIR=$dir
unset WAYLAND_DISPLAY
ENV
  # shellcheck disable=SC1091
  (
    . "$dir/env"
    # No key repeats: on a busy machine the release of a test's key press can come late
    # enough for the server to repeat the key, and a repeated Return captures again.
    xset r off
    openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    echo $! >"$dir/openbox.pid"
    n=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
      n=$((n + 1)); [ $n -lt 100 ] || { echo "xsession: openbox did not start" >&2; exit 1; }
      sleep 0.05
    done
    if [ "$tray" = 1 ]; then
      tint2 -c "$here/tint2rc" >"$dir/tint2.log" 2>&1 &
      echo $! >"$dir/tint2.pid"
      n=0
      until [ -n "$(xwininfo -root -tree 2>/dev/null | grep '"tint2"')" ]; do
        n=$((n + 1)); [ $n -lt 100 ] || { echo "xsession: tint2 did not start" >&2; exit 1; }
        sleep 0.05
      done
    fi
  ) || { stop "$dir"; exit 1; }
  cat "$dir/env"
}

stop() {
  local dir=$1 name pid
  for name in tint2 openbox xvfb; do
    [ -f "$dir/$name.pid" ] || continue
    pid=$(cat "$dir/$name.pid")
    if kill "$pid" 2>/dev/null; then
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/$name.pid"
  done
}

run() {
  [ "${1:-}" = "--" ] && shift
  [ $# -gt 0 ] || die "run needs a command"
  run_dir=$(mktemp -d "${TMPDIR:-/tmp}/xsession.XXXXXX")
  trap 'stop "$run_dir"; rm -rf "$run_dir"' EXIT
  trap 'exit 130' INT TERM
  start "$run_dir" >/dev/null
  set +e
  (
    # shellcheck disable=SC1091
    . "$run_dir/env"
    "$@"
  )
  local rc=$?
  set -e
  return $rc
}

command=${1:-}
[ $# -gt 0 ] && shift
if [ "${1:-}" = --no-tray ]; then tray=0; shift; fi
case "$command" in
  run) run "$@" ;;
  start) [ $# -eq 1 ] || die "usage: $0 start [--no-tray] DIR"; start "$1" ;;
  stop) [ $# -eq 1 ] || die "usage: $0 stop DIR"; stop "$1" ;;
  *) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
