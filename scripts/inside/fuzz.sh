#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz: SECONDS must be a whole number, not '$seconds'" >&2; exit 2; }
shift $(($# > 0 ? 1 : 0))
readers=("$@")
[[ ${#readers[@]} -gt 0 ]] || readers=(config highscore ghost telemetry gltf texture)
for reader in "${readers[@]}"; do
  [[ -d "tests/fuzz/seeds/$reader" ]] || { echo "fuzz: no reader named '$reader'" >&2; exit 2; }
done

# The generated assets seed the glTF and picture fuzzers.
bash scripts/build.sh orvo_assets >/dev/null
assets=$(realpath "${BUILD_DIR:-build}/assets")

fuzz_build=build-fuzz
BUILD_DIR=$fuzz_build BUILD_TYPE=RelWithDebInfo \
  CMAKE_ARGS="-DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 -DORVO_FUZZ=ON" \
  bash scripts/build.sh "${readers[@]/#/fuzz_}"

# Larger inputs slow every run more than they add: only the small models and pictures seed.
max_kilobytes=64

length_limit() {
  case "$1" in gltf | texture) echo "-max_len=$((max_kilobytes * 1024))" ;; esac
}

seed_folders() {
  local reader=$1 seeds="$fuzz_build/seeds/$reader"
  rm -rf "$seeds"
  mkdir -p "$seeds"
  case "$reader" in
    gltf) find "$assets" -name '*.glb' -size -${max_kilobytes}k -exec cp -t "$seeds" {} + ;;
    texture) find "$assets" \( -name '*.png' -o -name '*.jpg' \) -size -${max_kilobytes}k -exec cp -t "$seeds" {} + ;;
  esac
  echo "$seeds" "tests/fuzz/seeds/$reader"
}

# Each input is written to a scratch file: keep those in memory where the system allows it.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm

summary=()
found=0
for reader in "${readers[@]}"; do
  corpus="$fuzz_build/corpus/$reader"
  findings="$fuzz_build/findings/$reader"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  log="$fuzz_build/$reader.log"
  echo "== fuzzing the $reader reader for $seconds s (log: $log)"
  status=0
  # shellcheck disable=SC2046 # the seed folders are separate arguments
  "$fuzz_build/tests/fuzz/fuzz_$reader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 $(length_limit "$reader") \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" $(seed_folders "$reader") >"$log" 2>&1 || status=$?
  runs=$(awk '/stat::number_of_executed_units:/ { print $2 }' "$log" | tail -n1)
  line="$reader: ${runs:-?} executions in $seconds s"
  if [[ $status -ne 0 ]]; then
    found=1
    mkdir -p "tests/fuzz/regressions/$reader"
    for artifact in "$findings"/*; do
      [[ -f "$artifact" ]] || continue
      cp "$artifact" "tests/fuzz/regressions/$reader/"
      line+=", kept $(basename "$artifact") in tests/fuzz/regressions/$reader/"
    done
    grep -m1 -E 'ERROR: (AddressSanitizer|libFuzzer|UndefinedBehaviorSanitizer)|runtime error:' "$log" >&2 || tail -5 "$log" >&2
  fi
  summary+=("$line")
  echo "$line"
done
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $found
