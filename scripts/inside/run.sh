#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/../.."
# The game and what it needs (its assets), not the tests.
bash scripts/build.sh orvo
cd "${BUILD_DIR:-build}"
if [[ -n "${DISPLAY:-}" ]]; then
  exec ./orvo "$@"
fi
echo "No display: running on a virtual one (Xvfb), without sound."
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
export SDL_AUDIO_DRIVER=dummy
exec xvfb-run -a -s "-screen 0 1920x1080x24" ./orvo "$@"
