#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/../.."
run_suite() { (cd "$1" && shift && ctest --output-on-failure --timeout 900 -j2 "$@"); }

# CI runs every test: one that skipped (a test that needs root's right to mount, run without it,
# say) showed nothing, so it fails the run. ctest lists the skipped ones last, "(Skipped)" behind
# each name.
run_suite_without_skips() {
  local log="$1/ci-test-output.log"
  run_suite "$@" | tee "$log"
  if grep -q '(Skipped)$' "$log"; then
    echo "CI must run every test, and these skipped:" >&2
    grep '(Skipped)$' "$log" >&2
    exit 1
  fi
}

if [[ "${CI:-}" != true ]]; then
  bash scripts/build.sh
  run_suite "${BUILD_DIR:-build}" "$@"
  exit 0
fi

# CI builds in folders of its own, so a developer's build folder is never configured afresh for
# CI's options. Both builds are unity builds: each target's files are compiled a few at a time
# as one, so the large headers (Vulkan-Hpp above all) are parsed once per batch instead of once
# per file. A developer's build compiles file by file and so still shows a file missing an
# include of its own.
UNITY="-DCMAKE_UNITY_BUILD=ON"

# The first holds the code to the warnings it shows: any warning fails its build. It leaves out
# debug information, which a passing run never reads; the sanitizer pass keeps line tables for
# its reports.
BUILD_DIR=build-ci CMAKE_ARGS="${CMAKE_ARGS:-} $UNITY -DORVO_WERROR=ON -DORVO_DEBUG_INFO=OFF" bash scripts/build.sh
run_suite_without_skips build-ci "$@"

# Then the suite once more built with AddressSanitizer and UndefinedBehaviorSanitizer, without the
# benchmarks: they time the plain build's code, and one lap of the whole game takes minutes under
# the sanitizers. The warnings were judged above: instrumented code makes the compiler warn falsely
# (maybe-uninitialized, array-bounds inside the standard library), so this build does not make them
# errors. The settings go to the build alone: the tests see the caller's environment.
BUILD_DIR=build-ci-asan CMAKE_ARGS="$UNITY -DORVO_SANITIZE=ON -DORVO_BUILD_BENCHMARKS=OFF" bash scripts/build.sh
run_suite_without_skips build-ci-asan "$@"
