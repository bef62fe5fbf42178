#!/usr/bin/env bash
# Installs what is missing, builds Kolorwart and runs every test: unit tests, tests on a real X
# server and end-to-end tests, each X test in a private X session of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset linux >/dev/null
cmake --build --preset linux
ctest --preset linux --parallel 2
