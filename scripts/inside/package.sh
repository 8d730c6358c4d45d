#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
# The game and its assets (with the icons), not the tests.
bash scripts/build.sh orvo
cd "$build"
rm -rf package
cpack -G DEB -B package
for deb in package/*.deb; do
  echo "Package: $PWD/$deb"
  dpkg-deb --field "$deb" Depends
done
