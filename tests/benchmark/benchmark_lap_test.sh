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
"$game" --benchmark --laps 1 --size 320x180 --quality low --out frames.csv --telemetry-out laps.csv \
  >report.txt 2>log.txt || status=$?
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

# The lap's telemetry, written as the game quit: every column of every row against the lap the
# report timed. Lap 1 is the one from the line (the run from the grid is no lap), driven by the
# autopilot, sampled every 0.05 s from 0 m at the line to the line again at the lap's time.
[[ $(head -1 laps.csv) == lap,distance_m,time_s,speed_kmh,rpm,gear,throttle,brake,steering,autopilot ]] \
  || { echo "bad telemetry CSV header: $(head -1 laps.csv)"; exit 1; }
lap_time=$(awk '/^  lap 1 / { split($3, t, ":"); print t[1] * 60 + t[2] }' report.txt)
awk -F, -v lap_time="$lap_time" -v lap_length=3057 '
  function fail(what) { print "telemetry CSV, row " NR ": " what ": " $0; failed = 1 }
  function abs(x) { return x < 0 ? -x : x }
  NR == 1 { next }
  {
    if (NF != 10) fail("not 10 columns")
    if ($1 != 1) fail("not lap 1")
    if ($10 != 1) fail("not marked as the autopilot'"'"'s")
    if (NR == 2 && ($2 != 0 || $3 != 0)) fail("the lap does not start at the line at 0 s")
    if (NR > 2 && $2 < d[NR - 1]) fail("the distance goes back")
    if (NR > 2 && $3 - t[NR - 1] > 0.0515) fail("more than 0.05 s after the row before")
    if (NR > 2 && $3 - t[NR - 1] < 0.0485 && abs($3 - lap_time) > 0.0015) fail("less than 0.05 s after the row before, not at the line")
    if ($4 < 0 || $4 > 400) fail("speed out of range")
    if ($5 < 1900 || $5 > 9100) fail("revs beyond idle and the limiter")
    if ($6 < 1 || $6 > 6) fail("not a driving gear")
    if (NR > 2 && abs($6 - g[NR - 1]) > 1) fail("the gear jumps")
    if ($7 < 0 || $7 > 1 || $8 < 0 || $8 > 1 || $9 < -1 || $9 > 1) fail("a pedal or the wheel out of range")
    d[NR] = $2; t[NR] = $3; v[NR] = $4; r[NR] = $5; g[NR] = $6
    speeds += $4; full += $7 >= 0.99; braking += $8 >= 0.2; steered += abs($9) >= 0.2
    if ($6 > top) top = $6
    last = NR
  }
  END {
    rows = last - 1
    if (rows < 1000) { print "telemetry CSV: only " rows " rows for a lap"; exit 1 }
    if (abs(t[last] - lap_time) > 0.0015) fail("the last row is not the line at the report'"'"'s " lap_time " s")
    if (abs(d[last] - lap_length) > 15) fail("the lap is not " lap_length " m long")
    # The speed column against the distance driven: over the lap, and over every second of it.
    mean = speeds / rows
    if (abs(mean - 3.6 * d[last] / t[last]) > 0.1 * mean) fail("mean speed " mean " km/h against " 3.6 * d[last] / t[last])
    for (i = 2; i + 20 <= last; i += 20) {
      driven = 3.6 * (d[i + 20] - d[i]) / (t[i + 20] - t[i])
      shown = (v[i] + v[i + 20]) / 2
      if (abs(driven - shown) > 0.25 * shown + 5) { print "telemetry CSV: " shown " km/h shown, " driven " driven at " t[i] " s"; failed = 1 }
    }
    # The revs against the speed: in each gear a ratio of its own, lower the higher the gear.
    for (i = 12; i + 10 <= last; ++i)
      if (v[i] > 60 && g[i - 10] == g[i] && g[i + 10] == g[i]) { sum[g[i]] += r[i] / v[i]; count[g[i]]++ }
    previous = 1e9
    for (gear = 1; gear <= 6; ++gear) {
      if (!count[gear]) continue
      ratio[gear] = sum[gear] / count[gear]
      if (ratio[gear] >= previous) { print "telemetry CSV: gear " gear " turns the engine no slower than the one below"; failed = 1 }
      previous = ratio[gear]
    }
    for (i = 12; i + 10 <= last; ++i)
      if (v[i] > 60 && g[i - 10] == g[i] && g[i + 10] == g[i]) { steady++; off += abs(r[i] / v[i] - ratio[g[i]]) > 0.1 * ratio[g[i]] }
    if (off > 0.1 * steady) { print "telemetry CSV: revs off their gear'"'"'s ratio in " off " of " steady " rows"; failed = 1 }
    if (top < 4) { print "telemetry CSV: never above gear " top; failed = 1 }
    if (full < 0.3 * rows || braking < 10 || steered < 100) { print "telemetry CSV: throttle, brake or steering hardly used"; failed = 1 }
    exit failed
  }' laps.csv || exit 1
