#!/usr/bin/env bash
# Configures and builds inside the environment that has the toolchain (the root or the host).
# BUILD_DIR picks the build folder (default: build), BUILD_TYPE the build type (default:
# RelWithDebInfo), CMAKE_ARGS adds options to the configuration; arguments name the targets to
# build (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
mkdir -p "$BUILD_DIR"

# Two builds at once in one folder would write the same files: the second waits for the first.
exec 8>"$BUILD_DIR/.build.lock"
if ! flock -n 8; then
  echo "build.sh: another build is running in $BUILD_DIR; waiting for it" >&2
  flock 8
fi

# The folder remembers the settings it was configured with; other settings configure it afresh,
# so that an option left out is gone too (CMake's cache would keep it otherwise).
settings="BUILD_TYPE=$BUILD_TYPE CMAKE_ARGS=${CMAKE_ARGS:-}"
settings_file="$BUILD_DIR/.configured-with"
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${CMAKE_ARGS:-}
  echo "$settings" >"$settings_file"
elif [[ "$(cat "$settings_file" 2>/dev/null)" != "$settings" ]]; then
  echo "build.sh: configuring $BUILD_DIR again for $settings" >&2
  cmake --fresh -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${CMAKE_ARGS:-}
  echo "$settings" >"$settings_file"
fi

if [[ $# -gt 0 ]]; then
  cmake --build "$BUILD_DIR" --target "$@"
else
  cmake --build "$BUILD_DIR"
fi
