#!/usr/bin/env bash
# Installs what is missing, builds Kolorwart and runs every test: unit tests, tests on a real X
# server, end-to-end tests and a soak, each X test in a private X session of its own, and the
# Debian 13 stage (trixie_native: the program built and those tests run natively in a cached
# Debian 13 root); the same under the sanitizers; then the Windows build, cross-compiled with
# mingw-w64, with its tests under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset linux -DKOLORWART_TESTS=ON -DKOLORWART_BENCH=ON >/dev/null
cmake --build --preset linux
ctest --preset linux --parallel 2

# The unit, X server and soak tests again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer: any report fails them.
cmake --preset linux-asan -DKOLORWART_TESTS=ON >/dev/null
cmake --build --preset linux-asan
ctest --preset linux-asan --parallel 2

cmake --preset windows -DKOLORWART_TESTS=ON >/dev/null
cmake --build --preset windows
ctest --preset windows --parallel 2
