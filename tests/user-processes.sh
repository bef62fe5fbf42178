# Shared by the scripts that run a desktop session as a test user of its own (the GNOME and KDE
# sessions of tests/portal, the Debian 13 root of tests/trixie). Source it.

# end_processes_of USER: that user exists for these tests alone, so whatever still runs as it
# was started by them (services a session's bus started on demand can outlive the bus): each
# process is asked to end, then killed, by PID.
end_processes_of() {
  local pid round
  for round in TERM KILL; do
    for pid in $(ps -u "$1" -o pid= 2>/dev/null); do kill -s "$round" "$pid" 2>/dev/null || true; done
    [ -z "$(ps -u "$1" -o pid= 2>/dev/null)" ] && return 0
    sleep 0.5
  done
}
