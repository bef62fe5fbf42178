#!/usr/bin/env bash
# Runs a Windows test program under wine, in a prefix of its own, bounded in time.
# Usage (inside scripts/xsession.sh): wine-run.sh PROGRAM.exe [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/win32/wine-env.sh
. "$here/wine-env.sh"
# wine ends console lines with CR LF
timeout 300 wine "$@" | tr -d '\r'
