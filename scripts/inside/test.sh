#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/../.."
# CI holds the code to the warnings it shows: any warning fails its build.
if [[ "${CI:-}" == true ]]; then
  export CMAKE_ARGS="${CMAKE_ARGS:-} -DORVO_WERROR=ON"
fi
bash scripts/build.sh
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure --timeout 900 -j2 "$@")

# CI runs the suite once more built with AddressSanitizer and UndefinedBehaviorSanitizer. The
# warnings were judged above: instrumented code makes the compiler warn falsely (maybe-uninitialized,
# array-bounds inside the standard library), so this build does not make them errors.
# The settings go to the build alone: the tests see the caller's environment.
if [[ "${CI:-}" == true ]]; then
  BUILD_DIR=build-asan CMAKE_ARGS="-DORVO_SANITIZE=ON" bash scripts/build.sh
  (cd build-asan && ctest --output-on-failure --timeout 900 -j2 "$@")
fi
