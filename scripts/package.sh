#!/usr/bin/env bash
# Builds both releases from scratch into dist/: the Debian package from the Linux build and the
# Windows zip from the mingw-w64 build, each made by cpack; prints their paths and SHA-256 sums.
# Run as root on Debian 12 (it installs what is missing), from any folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
rm -rf dist build/release-linux build/release-windows
mkdir dist
for preset in linux windows; do
  dir=build/release-$preset
  cmake --preset "$preset" -B "$dir" -DKOLORWART_TESTS=OFF -DKOLORWART_BENCH=OFF >/dev/null
  cmake --build "$dir"
  cpack --config "$dir/CPackConfig.cmake" -B "$dir/cpack"
  find "$dir/cpack" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.zip' \) -exec cp {} dist/ \;
done
echo
for file in dist/*; do
  echo "$(pwd)/$file"
  echo "  SHA-256 $(sha256sum "$file" | cut -d' ' -f1)"
done
