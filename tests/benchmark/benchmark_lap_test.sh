#!/usr/bin/env bash
# Runs the game's benchmark for one lap in a scratch folder that sees the built assets, and checks
# that the report holds every figure and that the lap was driven cleanly.
set -euo pipefail
game=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
ln -s "$PWD/assets" "$scratch/assets"
cd "$scratch"

status=0
"$game" --benchmark --laps 1 --size 320x180 --quality low --out frames.csv >report.txt 2>log.txt || status=$?
cat report.txt
[[ $status -eq 0 ]] || { echo "the benchmark exited with $status"; tail -20 log.txt; exit 1; }

missing=0
for expected in "Benchmark: 320x180 on " ", quality low" "render scale" "upscale " \
                "  window and device" "  models" "  textures" "  terrain bake" \
                "  pipelines" "  first frame" "Floor: 200 frames" "Race: " "frames per second" "99th" \
                "shadow " "main " "terrain " "flare " "overlay " "update " "recording " \
                "lap 1 " "peak resident"; do
  grep -qF -- "$expected" report.txt || { echo "the report lacks \"$expected\""; missing=1; }
done
grep -qE '^  lap 1 +[0-9]+:[0-9]{2}\.[0-9]{3} valid' report.txt || { echo "the lap was not driven cleanly"; missing=1; }
[[ $missing -eq 0 ]]

# One CSV row per frame, the floor's 200 first.
[[ $(head -1 frames.csv) == frame,phase,frame_ms,update_ms,record_ms,gpu_* ]] || { echo "bad CSV header"; exit 1; }
[[ $(grep -c ',floor,' frames.csv) -eq 200 ]] || { echo "the CSV does not hold 200 floor frames"; exit 1; }
[[ $(grep -c ',race,' frames.csv) -gt 100 ]] || { echo "the CSV holds too few race frames"; exit 1; }
[[ ! -e highscore.txt ]] || { echo "the autopilot's lap was kept as the player's record"; exit 1; }
