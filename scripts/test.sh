#!/usr/bin/env bash
# Installs what is missing, builds Kolorwart and runs every test: unit tests, tests on a real X
# server and end-to-end tests, each X test in a private X session of its own; then the Windows
# build, cross-compiled with mingw-w64, with its tests under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset linux >/dev/null
cmake --build --preset linux
ctest --preset linux --parallel 2

cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows --parallel 2
