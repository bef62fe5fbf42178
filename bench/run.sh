#!/usr/bin/env bash
# Builds the benchmarks and runs them in a private X session.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset linux >/dev/null
cmake --build --preset linux --target timer_bench
scripts/xsession.sh run -- build/linux/bench/timer_bench "$@"
