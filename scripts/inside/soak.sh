#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/../.."
minutes=60
size=640x360
quality=low
while [[ $# -gt 0 ]]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --quality) quality=$2; shift 2 ;;
    *) echo "soak: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ "$minutes" =~ ^[1-9][0-9]*$ ]] || { echo "soak: --minutes takes a whole number" >&2; exit 2; }
# The run keeps the telemetry and the replay of its last 20 laps (about 0.7 MB a lap), so the memory
# grows until those are full; from a couple of laps later on, growth is a leak.
settled_lap=22
allowed_growth_mib=16

bash scripts/build.sh orvo >/dev/null
build=$(realpath "${BUILD_DIR:-build}")
scratch=$(mktemp -d)
trap 'kill $game 2>/dev/null || true; rm -rf "$scratch"' EXIT
ln -s "$build/assets" "$scratch/assets"
cd "$scratch"
XDG_RUNTIME_DIR="$scratch" SDL_VIDEODRIVER=offscreen SDL_AUDIO_DRIVER=dummy \
  "$build/orvo" --demo --size "$size" --quality "$quality" >orvo.log 2>&1 &
game=$!

resident_mib() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$game/status" 2>/dev/null; }
echo "Demo for $minutes min at $size, quality $quality; resident memory at every lap"
printf '%5s %8s %14s\n' lap minutes "resident MiB"
start=$SECONDS
deadline=$((start + minutes * 60))
laps=0
settled=""
highest_after=0
last=""
while ((SECONDS < deadline)); do
  kill -0 $game 2>/dev/null || { echo "soak: the game ended after $laps laps; its log:" >&2; tail -20 orvo.log >&2; exit 1; }
  sleep 1
  # The clock starts at the first pass of the line; every pass after it ends a lap.
  passes=$(grep -c 'Timer started\.' orvo.log || true)
  while ((laps < passes - 1)); do
    laps=$((laps + 1))
    last=$(resident_mib)
    printf '%5d %8.1f %14s\n' "$laps" "$(awk -v s=$((SECONDS - start)) 'BEGIN { print s / 60 }')" "$last"
    if ((laps == settled_lap)); then
      settled=$last
    elif [[ -n "$settled" ]] && awk -v a="$last" -v b="$highest_after" 'BEGIN { exit !(a > b) }'; then
      highest_after=$last
    fi
  done
done
kill -TERM $game
wait $game || { echo "soak: the game did not quit cleanly; its log:" >&2; tail -20 orvo.log >&2; exit 1; }
if [[ -z "$settled" ]]; then
  echo "soak: only $laps laps in $minutes min, too few to judge (the memory settles by lap $settled_lap)" >&2
  exit 1
fi
growth=$(awk -v a="$highest_after" -v b="$settled" 'BEGIN { printf "%.1f", (a > b ? a - b : 0) }')
echo "Resident at lap $settled_lap: $settled MiB; highest after it: $highest_after MiB; at the last lap: $last MiB"
echo "Growth after lap $settled_lap: $growth MiB over $((laps - settled_lap)) laps (allowed: $allowed_growth_mib MiB)"
awk -v g="$growth" -v limit=$allowed_growth_mib 'BEGIN { exit !(g <= limit) }' \
  || { echo "soak: the resident memory kept growing" >&2; exit 1; }
