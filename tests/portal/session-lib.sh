# Shared by gnome-session-inside.sh and kde-session-inside.sh: what a headless desktop session
# for the tests needs besides its compositor and portal backend. Source it with XDG_RUNTIME_DIR
# set; the session's logs go there.
export XDG_CONFIG_HOME=$HOME/.config XDG_STATE_HOME=$HOME/.local/state XDG_CACHE_HOME=$HOME/.cache
logs=$XDG_RUNTIME_DIR
pids=()
# Stops what the session started, last first; whatever has not ended 5 s after being asked
# (mutter has been seen to spin in its shutdown) is killed.
stop() {
  local pid i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = 0; i < 50; i++)); do
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && break; done
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop EXIT
has_name() {  # has_name NAME: whether someone on the bus owns NAME
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
wait_for() {  # wait_for SECONDS COMMAND...
  local i
  for ((i = 0; i < $1 * 10; i++)); do "${@:2}" && return 0; sleep 0.1; done
  return 1
}
# start_pipewire: PipeWire, which carries the screen casts, and WirePlumber, its session manager.
start_pipewire() {
  pipewire >"$logs/pipewire.log" 2>&1 & pids+=($!)
  wait_for 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || { echo "pipewire did not start" >&2; exit 1; }
  wireplumber >"$logs/wireplumber.log" 2>&1 & pids+=($!)
}
