#!/usr/bin/env bash
# Leaves the real game in --demo for MINUTES (an hour by default: about 45 laps on two cores) at a
# small size, prints the resident memory at every lap the autopilot completes, and fails when it
# still grows once the run's kept laps are full: a run that keeps what it no longer needs (laps,
# samples, frames) shows here long before a player's evening does.
#
#   demo_memory_test.sh GAME [MINUTES]
set -euo pipefail
game=$1
minutes=${2:-60}
# The run keeps the telemetry and the replay of its last 20 laps (about 0.7 MB a lap), so the memory
# grows until those are full; from a couple of laps later on, any growth is kept by mistake.
settled_lap=22
allowed_growth_mib=8

scratch=$(mktemp -d)
trap 'kill $demo 2>/dev/null || true; rm -rf "$scratch"' EXIT
ln -s "$PWD/assets" "$scratch/assets"
cd "$scratch"
"$game" --demo --size 640x360 --quality low >log.txt 2>&1 &
demo=$!

resident_mib() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$demo/status" 2>/dev/null; }
echo "The demo for $minutes min at 640x360, quality low; the resident memory at every lap"
printf '%5s %8s %14s\n' lap minutes "resident MiB"
start=$SECONDS
laps=0
settled=""
highest=0
last=""
while ((SECONDS - start < minutes * 60)); do
  kill -0 $demo 2>/dev/null || { echo "the demo ended after $laps laps:"; tail -20 log.txt; exit 1; }
  sleep 1
  # The clock starts at the first pass of the line; every pass after it ends a lap.
  passes=$(grep -c 'Timer started\.' log.txt || true)
  while ((laps < passes - 1)); do
    laps=$((laps + 1))
    last=$(resident_mib)
    printf '%5d %8.1f %14s\n' "$laps" "$(awk -v s=$((SECONDS - start)) 'BEGIN { print s / 60 }')" "$last"
    if ((laps == settled_lap)); then
      settled=$last
      highest=$last
    elif [[ -n "$settled" ]] && awk -v a="$last" -v b="$highest" 'BEGIN { exit !(a > b) }'; then
      highest=$last
    fi
  done
done
kill -TERM $demo
wait $demo || { echo "the demo did not quit cleanly:"; tail -20 log.txt; exit 1; }
if [[ -z "$settled" || $laps -le $settled_lap ]]; then
  echo "only $laps laps in $minutes min: too few to judge (the kept laps are full by lap $settled_lap)"
  exit 1
fi
growth=$(awk -v a="$highest" -v b="$settled" 'BEGIN { printf "%.1f", a - b }')
echo "resident memory grew by $growth MiB from lap $settled_lap to lap $laps at most (allowed: $allowed_growth_mib MiB)"
awk -v g="$growth" -v limit=$allowed_growth_mib 'BEGIN { exit !(g <= limit) }'
