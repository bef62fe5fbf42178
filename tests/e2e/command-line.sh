#!/usr/bin/env bash
# The command line, with no display at all: what each option prints, where, and the exit status.
# A run that opened the window would end in the "cannot start" status 1 instead. A command with
# no Kolorwart running (none can, without a display) ends with 1 too, saying so.
# Usage: command-line.sh PATH/TO/kolorwart VERSION
set -euo pipefail
program=$1
version=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-cli.XXXXXX")
trap 'rm -rf "$out"' EXIT

# arguments ; status ; standard output (extended regular expression, whole text) ; standard error
rows=(
  "--version;0;Kolorwart $version;"
  "--help;0;Usage: kolorwart \[--help \| --version \| COMMAND\].*--help .*--version .*--start .*--stop .*--toggle .*--show .*--capture .*KOLORWART_PLATFORM.*\\\$HOME/myfile\.bmp.*;"
  "--verbose;2;;kolorwart: unknown option '--verbose'.*--help.*"
  "-v;2;;kolorwart: unknown option '-v'.*"
  "--version --help;2;;kolorwart: unknown option '--help'.*"
  "file.bmp;2;;kolorwart: unknown option 'file\.bmp'.*"
  "--stop --start;2;;kolorwart: unknown option '--start'.*"
  "--pause;2;;kolorwart: unknown option '--pause'.*"
  "--stop;1;;kolorwart: --stop: no Kolorwart runs on this display"
)
failed=0
for row in "${rows[@]}"; do
  IFS=';' read -r arguments status stdout stderr <<<"$row"
  # shellcheck disable=SC2086  # the arguments are words
  actual=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u KOLORWART_PLATFORM "$program" $arguments \
    >"$out/stdout" 2>"$out/stderr" </dev/null || actual=$?
  got_out=$(tr '\n' ' ' <"$out/stdout")
  got_err=$(tr '\n' ' ' <"$out/stderr")
  if [ "$actual" != "$status" ] || ! [[ $got_out =~ ^${stdout}\ ?$ ]] ||
    ! [[ $got_err =~ ^${stderr}\ ?$ ]]; then
    echo "FAIL: kolorwart $arguments: status $actual (want $status)"
    echo "  stdout: $got_out"
    echo "  stderr: $got_err"
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
echo "PASS"
