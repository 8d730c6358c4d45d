#!/usr/bin/env bash
# The race drawn at the CPU renderer's default vector width and then, from the same user's cache
# folder, at LP_NATIVE_VECTOR_WIDTH=128 (a setting a player without a GPU may well try), twice
# (compiling its shaders, then reading them back). The driver's shader cache does not tell
# the widths apart, so without a cache of its own per width the second run loaded code compiled for
# twice its lanes and aborted with a corrupted heap as the first frames were drawn.
#
#   vector_width_cache_test.sh RACE_GPU_TESTS
set -euo pipefail
tests=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run"
export SDL_VIDEODRIVER=offscreen SDL_AUDIO_DRIVER=dummy
unset MESA_SHADER_CACHE_DIR MESA_SHADER_CACHE_DISABLE LP_NATIVE_VECTOR_WIDTH VK_INSTANCE_LAYERS
mkdir -p "$HOME" "$XDG_CACHE_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

draw_race() {
  local what=$1 log=$2; shift 2
  local status=0
  env "$@" "$tests" --gtest_filter=RaceOnLavapipe.TheCarCastsItsShadowOnTheTrack >"$log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    echo "the race $what ended with status $status:"
    grep -E 'PhysicalDevice|corrupt|malloc|Failure|FAILED|vector' "$log" | head -20
    exit 1
  fi
  grep -o 'llvmpipe ([^)]*)' "$log" | head -1 | sed "s/^/the race $what drew on /"
}

draw_race "at the default width" "$scratch/default.log"
draw_race "at 128 bits, the first time" "$scratch/first-128.log" LP_NATIVE_VECTOR_WIDTH=128
draw_race "at 128 bits, the second time" "$scratch/second-128.log" LP_NATIVE_VECTOR_WIDTH=128

own="$XDG_CACHE_HOME/orvo/llvmpipe-128-bits"
grep -qF "in $own" "$scratch/first-128.log" || { echo "the 128-bit run did not say it keeps its shaders in $own"; exit 1; }
[[ -n "$(find "$own" -type f -size +0 2>/dev/null)" ]] || { echo "the 128-bit run's own cache $own holds nothing"; exit 1; }
echo "the 128-bit runs kept their compiled shaders apart, in $own"
