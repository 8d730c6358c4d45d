#!/usr/bin/env bash
# Lets the autopilot lap the circuit LAPS times (45 laps are about an hour) in the real game at a
# small size, prints the resident memory the report gives at every lap, and fails when it grows
# after the first three laps by more than a few mebibytes: a run that keeps what it no longer needs
# (laps, samples, frames) shows here long before a player's evening does.
#
#   demo_memory_test.sh GAME LAPS
set -euo pipefail
game=$1
laps=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
ln -s "$PWD/assets" "$scratch/assets"
cd "$scratch"

status=0
"$game" --benchmark --laps "$laps" --size 320x180 --quality low >report.txt 2>log.txt || status=$?
[[ $status -eq 0 ]] || { cat report.txt; echo "the run exited with $status"; tail -20 log.txt; exit 1; }
grep -E '^  lap [0-9]+ ' report.txt
# "  lap 7                 1:21.269 valid, resident 478 MiB": after the third lap, never more than
# 16 MiB above what the third lap ended with.
awk -v allowed=16 '
  /^  lap [0-9]+ / { lap = $2; resident = $(NF - 1); if (lap == 3) base = resident; if (lap > 3 && resident - base > grown) grown = resident - base; last = lap }
  END {
    if (last < 4) { print "too few laps to judge"; exit 1 }
    printf "resident memory grew by %d MiB from lap 3 to lap %d at most\n", grown, last
    exit grown > allowed
  }' report.txt
