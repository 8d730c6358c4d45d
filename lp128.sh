#!/usr/bin/env bash
# the benchmark lap at the default width, then at 128 bits, sharing one user's cache folder
set -u
size=$1
s=$(mktemp -d); cd "$s"; ln -s /work/wt-38/build/assets assets
export HOME=$s/home XDG_CACHE_HOME=$s/cache XDG_RUNTIME_DIR=$s SDL_VIDEODRIVER=offscreen SDL_AUDIO_DRIVER=dummy
mkdir -p $HOME
for w in "" 128; do
  env ${w:+LP_NATIVE_VECTOR_WIDTH=$w} /work/wt-38/build/orvo --benchmark --laps 1 --size $size --quality low >out.txt 2>log.txt; echo "width ${w:-default} $size: status $?"
  grep -E "^Benchmark|lap 1|frames per second|LP_NATIVE" out.txt log.txt | cut -c1-200
done
