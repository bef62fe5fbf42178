# Shared by the scripts that run a desktop session as a test user (the GNOME and KDE sessions of
# tests/portal, the Debian 13 root of tests/trixie, the headless sway of tests/wayland). Source it.
#
# Each run makes a user of its own (make_run_user) and removes it at its end (remove_run_user),
# so that two runs on one machine, side by side, never end each other's processes.

# make_run_user PREFIX [HOME]: a user for this run alone, named PREFIX-xxxxxx, with a uid of its own
# from 20000-29999 (far from the system's and first users' ids, and from those of a Debian root
# under test, so that the same uid is free there as well), its home HOME (made by the caller;
# none by default), no login shell. Inside the Debian 13 stage's root, whose users the host's
# passwd does not know while its processes are the host's, the uids start at
# $KOLORWART_RUN_UID_BASE (30000 there) instead, so that ending a run's user there never touches
# a user of a run on the host. Sets
# $run_user and $run_uid. Users that an earlier run left (killed before its end) are removed
# first, once nothing runs as them.
run_user=
run_uid=
make_run_user() {
  local prefix=$1 home=${2:-/nonexistent}
  exec 7>/run/lock/kolorwart-users.lock
  flock 7
  remove_stale_run_users
  for _ in $(seq 50); do
    run_user=$prefix-$(printf '%04x%02x' "$RANDOM" $((RANDOM % 256)))
    run_uid=$((${KOLORWART_RUN_UID_BASE:-20000} + RANDOM % 10000))
    getent passwd "$run_uid" >/dev/null && continue
    useradd --uid "$run_uid" --user-group --no-create-home --home-dir "$home" \
      --shell /usr/sbin/nologin --comment "kolorwart test run $$" "$run_user" 2>/dev/null && break
    run_user=
  done
  flock -u 7
  exec 7>&-
  [ -n "$run_user" ] || { echo "cannot make a test user ($prefix-...)" >&2; return 1; }
}

# remove_run_user: ends whatever still runs as the run's user, then removes the user.
remove_run_user() {
  [ -n "$run_user" ] && [ -n "$run_uid" ] || return 0
  end_processes_of "$run_uid"
  userdel "$run_user" 2>/dev/null || true
  run_user=
}

# remove_stale_run_users: the users of runs whose script no longer runs (the comment holds its
# PID) and as whom nothing runs.
remove_stale_run_users() {
  local name uid comment pid
  while IFS=: read -r name _ uid _ comment _; do
    [[ $comment == "kolorwart test run "* ]] || continue
    pid=${comment#kolorwart test run }
    kill -0 "$pid" 2>/dev/null && continue
    if [ -z "$(ps -u "$uid" -o pid= 2>/dev/null)" ]; then userdel "$name" 2>/dev/null || true; fi
  done </etc/passwd
}

# end_processes_of USER: that user exists for this run alone, so whatever still runs as it was
# started by the run (services a session's bus started on demand can outlive the bus): each
# process is asked to end, then killed, by PID.
end_processes_of() {
  local pid round
  for round in TERM KILL; do
    for pid in $(ps -u "$1" -o pid= 2>/dev/null); do kill -s "$round" "$pid" 2>/dev/null || true; done
    [ -z "$(ps -u "$1" -o pid= 2>/dev/null)" ] && return 0
    sleep 0.5
  done
}

# share_with_user TOP TESTS ARGS...: the test user cannot be assumed to read the source tree or
# the build (a clone in /root is mode 700): the test scripts (TESTS, the tests folder) are copied
# to TOP/tests, and each argument that names a file to TOP/tests (a file under TESTS, at the same
# place) or TOP/bin (any other). Sets the array shared_args to ARGS with those names replaced.
share_with_user() {
  local top=$1 tests=$2 arg full
  shift 2
  mkdir -p "$top/tests" "$top/bin"
  cp -r "$tests/portal" "$tests/trixie" "$tests/wayland" "$tests/wait.sh" "$tests/user-processes.sh" \
    "$top/tests/"
  shared_args=()
  for arg in "$@"; do
    if [ -f "$arg" ]; then
      full=$(cd "$(dirname "$arg")" && pwd)/$(basename "$arg")
      if [[ $full == "$tests"/* ]]; then
        shared_args+=("$top/tests/${full#"$tests"/}")
      else
        cp "$full" "$top/bin/"
        shared_args+=("$top/bin/$(basename "$full")")
      fi
    else
      shared_args+=("$arg")
    fi
  done
  chmod -R a+rX "$top/tests" "$top/bin"
}
