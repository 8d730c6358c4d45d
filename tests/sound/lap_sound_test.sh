#!/usr/bin/env bash
# Drives the benchmark's autopilot lap with SDL's disk audio driver in a folder of its own, then
# measures the sound the game wrote against the engine speed it logged frame by frame, and draws the
# spectrogram (lap-sound.png, left in the folder).
set -euo pipefail
game=$1
spectrogram=$2
folder=$3
assets="$PWD/assets"
rm -rf "$folder"
mkdir -p "$folder"
ln -s "$assets" "$folder/assets"
cd "$folder"

status=0
SDL_AUDIO_DRIVER=disk SDL_AUDIO_DISK_OUTPUT_FILE="$folder/lap.raw" \
  "$game" --benchmark --laps 1 --size 320x180 --out frames.csv >report.txt 2>log.txt || status=$?
cat report.txt
[[ $status -eq 0 ]] || { echo "the benchmark exited with $status"; tail -20 log.txt; exit 1; }
# The log goes to the console with the report.
grep -q "Sound plays on" report.txt || { echo "the game did not play on the disk audio device"; exit 1; }
grep -qE '^Sound +[0-9.]+ s made, synthesis [0-9.]+ ms per second of sound' report.txt ||
  { echo "the report lacks the cost of the sound"; exit 1; }

"$spectrogram" lap.raw frames.csv lap-sound.png | tee analysis.txt
share=$(sed -nE 's/.*steady windows \(([0-9.]+) %\)$/\1/p' analysis.txt)
[[ -n "$share" ]] || { echo "the spectrogram tool did not compare the pitch"; exit 1; }
awk -v share="$share" 'BEGIN { exit !(share >= 90) }' ||
  { echo "the sound's pitch followed the logged revs in only $share % of the steady windows"; exit 1; }
[[ -s lap-sound.png ]] || { echo "no spectrogram was drawn"; exit 1; }
# The recording is large; the picture, the log and the frame times stay.
rm -f lap.raw
