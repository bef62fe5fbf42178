#!/usr/bin/env bash
# What watching through the desktop portal costs the whole GNOME desktop: the session's
# processes (mutter, PipeWire, WirePlumber, the portal and its GNOME backend, the session bus
# and whatever the bus started on demand) over SECONDS with wev showing and Kolorwart not
# running, then over SECONDS while the real program, approved in the portal's dialog, watches a
# point of wev at 1 s (the point keeps its colour, so every tick clicks wev), side by side in one
# run. Prints one line per process name ("mutter: with W % without O %"), wev's (the click
# target, outside the sums), "kolorwart: P %", and "desktop extra: E %; with the program: T %",
# in per cent of a core. With "busy", a terminal beside wev prints the time 60 times a second
# all along (a screen that changes all the time, which mutter paints for the stream too; the
# terminal's own CPU is shown outside the sums), and a
# last line says how many pictures a stream of the program's kind then takes and how old the
# newest is ("pictures: ...", gnome_screen's own stream, read every 10 ms for 5 s).
# Usage (inside tests/portal/gnome-session.sh): desktop-portal.sh PATH/TO/kolorwart
#   PATH/TO/gnome_screen [SECONDS [busy]]
set -euo pipefail
seconds=${3:-30} busy=${4:-}
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/../tests/portal/lib.sh" "$1" "$2"

# snapshot FILE: "PID NAME TICKS" for every process of this session's user, leaving out this
# script's own shells and helpers (they run only around the measuring).
snapshot() {
  python3 - "$(id -u)" >"$1" <<'PY'
import os, sys
skip = {"bash", "sleep", "python3", "timeout", "stdbuf"}
for pid in filter(str.isdigit, os.listdir("/proc")):
    try:
        # (The owner of /proc/PID is root for a process that made itself undumpable, as the
        # bus does: the process's own real user is asked.)
        status = open(f"/proc/{pid}/status").read()
        if status.split("\nUid:")[1].split()[0] != sys.argv[1]:
            continue
        stat = open(f"/proc/{pid}/stat").read()
        argv0 = open(f"/proc/{pid}/cmdline").read().split("\0")[0]
    except (OSError, IndexError):
        continue
    # The whole name (the kernel's is cut at 15 characters, which makes one of the portal and
    # its GNOME backend).
    name = os.path.basename(argv0.split()[0]) if argv0 else stat[stat.index("(") + 1:stat.rindex(")")]
    rest = stat[stat.rindex(")") + 2:].split()
    if name not in skip:
        print(pid, name.replace(" ", "_"), int(rest[11]) + int(rest[12]))
PY
}
# measure NAME: the ticks each process used over SECONDS, summed by name, into $HOME/NAME
# ("NAME TICKS" lines); a process that started meanwhile counts from nothing.
measure() {
  snapshot "$HOME/$1.before"
  sleep "$seconds"
  snapshot "$HOME/$1.after"
  awk 'NR == FNR { before[$1] = $3; next }
    { used[$2] += $3 - before[$1] } END { for (n in used) print n, used[n] }' \
    "$HOME/$1.before" "$HOME/$1.after" >"$HOME/$1"
}

start_wev
if [ "$busy" = busy ]; then
  foot -W 30x4 sh -c 'while :; do date +%T.%N; sleep 0.016; done' >/dev/null 2>&1 &
  started_pids+=($!)
fi
sleep 2
measure without

# The program, started without start_program's monitor of the portal's calls (it would be sent
# every click's calls and add its work and the bus's to the figures). The first capture opens
# the session, which the user approves, and takes nothing (a notice says so; the real program
# logs no box, so first_capture's look at the log is left out); the second takes wev's colour.
KOLORWART_PLATFORM=portal "$program" >"$log" 2>&1 &
started_pids+=($!)
program_pid=$!
sleep 2
input "move:$(window_at 90 88)" click
color=$("$screen" pixel "$px" "$py")
input "move:$px,$py" key:Return
approve
wait_until 10 notice_shown || fail "no notice asked to capture again after the approval"
press_ok
capture_on_wev
start_watching
wait_for_presses 2 5 || fail "the watch did not click wev ($(presses) presses in 5 s)"
clicks=$(presses)
measure with
clicks=$(($(presses) - clicks))
! grep -q ": Cannot" "$log" || fail "the program raised errors while measured"
[ "$clicks" -ge $((seconds - 2)) ] || fail "the watch clicked $clicks times in $seconds s, not once a second"

pictures=
[ "$busy" != busy ] || pictures=$("$screen" rate 5)

python3 - "$HOME/with" "$HOME/without" "$program_pid" "$(getconf CLK_TCK)" "$seconds" "$clicks" <<'PY'
import os, sys
def read(path):
    return {name: int(ticks) for name, ticks in (line.split() for line in open(path))}
with_, without = read(sys.argv[1]), read(sys.argv[2])
program = os.path.basename(open(f"/proc/{sys.argv[3]}/cmdline").read().split("\0")[0])
hz, seconds = int(sys.argv[4]), int(sys.argv[5])
share = lambda ticks: 100 * ticks / hz / seconds
load = ["foot", "sh"]  # the terminal that keeps the screen busy, when there is one
desktop = sorted((set(with_) | set(without)) - {program, "wev", *load})
for name in desktop:
    if with_.get(name, 0) or without.get(name, 0):
        print(f"{name}: with {share(with_.get(name, 0)):.2f} % without {share(without.get(name, 0)):.2f} %")
print("idle both times:", " ".join(n for n in desktop if not with_.get(n, 0) and not without.get(n, 0)))
print(f"wev (the click target, {sys.argv[6]} clicks): with {share(with_.get('wev', 0)):.2f} % "
      f"without {share(without.get('wev', 0)):.2f} %")
if any(n in with_ or n in without for n in load):
    print("the busy terminal (foot, sh), outside the sums: with "
          f"{share(sum(with_.get(n, 0) for n in load)):.2f} % without "
          f"{share(sum(without.get(n, 0) for n in load)):.2f} %")
own = share(with_.get(program, 0))
extra = sum(share(with_.get(n, 0) - without.get(n, 0)) for n in desktop)
print(f"kolorwart: {own:.2f} %")
print(f"desktop extra: {extra:.2f} %; with the program: {extra + own:.2f} %")
PY
[ -z "$pictures" ] || echo "pictures: $pictures"
