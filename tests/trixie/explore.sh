#!/usr/bin/env bash
set -uo pipefail
. "$(dirname "$0")/../portal/lib.sh"
start_program
input move:600,700 key:Return
"$screen" wait $share_probe "$share_blue" 5 >/dev/null && echo DIALOG1
input "move:$(window_at 90 88)" click wait:1 key:Return
"$screen" wait $share_probe "$share_blue" 5 >/dev/null && echo DIALOG2
input "move:$(window_at 78 121)" click wait:1 key:Return
"$screen" wait $share_probe "$share_blue" 5 >/dev/null && echo DIALOG3
"$screen" shot $HOME/s7.ppm
cat $log
