#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/../.."
# CI holds the code to the warnings it shows: any warning fails its build.
if [[ "${CI:-}" == true ]]; then
  export CMAKE_ARGS="${CMAKE_ARGS:-} -DORVO_WERROR=ON"
fi
bash scripts/build.sh
cd "${BUILD_DIR:-build}"
ctest --output-on-failure --timeout 900 -j2 "$@"
