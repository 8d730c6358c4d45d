#!/usr/bin/env bash
# lavapipe keeps compiled shaders in an on-disk cache whose key leaves out the vector width the
# code was compiled for. A run at LP_NATIVE_VECTOR_WIDTH=128 after a run at 256 in the same cache
# folder loads 8-lane code into a driver working in 4 lanes, and the vertex shader writes past the
# driver's vertex buffer: the heap is corrupted and the run aborts or crashes (see
# VectorWidthCacheRepro.cpp). The game met it when a 128-bit run followed a default one.
#
# Passes only when the 128-bit run after the 256-bit run draws its triangle right and exits 0,
# that is once the installed driver is fixed. The same two runs with the cache disabled must pass
# first: if they do not, the fault is not the cache's and the reproducer shows something else.
# Exits 77 (skipped) when there is no lavapipe device.
#
#   vector_width_cache_test.sh PATH/TO/vector_width_cache_repro
set -euo pipefail
repro=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# run NAME WIDTH [VAR=VALUE...]: one run of the program at WIDTH bits; prints its output and
# leaves its exit status in $status.
run() {
  local name=$1 width=$2
  shift 2
  status=0
  env "$@" LP_NATIVE_VECTOR_WIDTH="$width" "$repro" >"$name.log" 2>&1 || status=$?
  sed "s/^/  [$name] /" "$name.log"
  if [[ $status -eq 77 ]]; then
    echo "SKIP: no lavapipe device, and only lavapipe's shader cache has this fault"
    exit 77
  fi
  # The device's name carries the width the driver took ("llvmpipe (LLVM 19.1.7, 128 bits)").
  if ! grep -q "^device: " "$name.log"; then
    echo "FAIL: the $name run exited $status before it had a device"
    exit 1
  fi
  if ! grep -q "^device: .*, $width bits)" "$name.log"; then
    echo "FAIL: the driver did not take LP_NATIVE_VECTOR_WIDTH=$width in the $name run"
    exit 1
  fi
}

# The wide run sets 256 itself rather than take the default: that is the default on a CPU with
# AVX, and a CPU without it defaults to 128 and would never put wide code in the cache.
cache_off=(MESA_SHADER_CACHE_DISABLE=true)
run control-256 256 "${cache_off[@]}"
[[ $status -eq 0 ]] || { echo "FAIL: the run at 256 bits with the cache disabled exited $status"; exit 1; }
run control-128 128 "${cache_off[@]}"
if [[ $status -ne 0 ]]; then
  echo "FAIL: the run at 128 bits failed (exit $status) with the cache disabled: the reproducer is not about the cache"
  exit 1
fi

cache=(MESA_SHADER_CACHE_DIR="$scratch/shader-cache" MESA_SHADER_CACHE_DISABLE=false)
run cached-256 256 "${cache[@]}"
[[ $status -eq 0 ]] || { echo "FAIL: the first run at 256 bits, into an empty cache, exited $status"; exit 1; }
run cached-128 128 "${cache[@]}"
if [[ $status -ne 0 ]]; then
  echo "FAIL: the run at 128 bits after one at 256 bits in the same shader cache exited $status:"
  echo "the driver loaded shaders compiled for 256-bit vectors (its cache key leaves out the width)"
  exit 1
fi
echo "PASS: the driver's shader cache keeps code for 256-bit and 128-bit vectors apart"
