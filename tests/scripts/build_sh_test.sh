#!/usr/bin/env bash
# scripts/build.sh configures a build folder again when the build type or CMAKE_ARGS change, and
# two runs on one folder wait for each other. Runs a copy of the script on a project that only
# touches a file, so it builds nothing of the game.
#
#   build_sh_test.sh PATH/TO/scripts/build.sh
set -euo pipefail
# The runs below name their own settings; the caller's (a suite run with BUILD_DIR set) stay out.
unset BUILD_DIR BUILD_TYPE CMAKE_ARGS
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts"
cp "$script" "$work/scripts/build.sh"
cat >"$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(probe NONE)
add_custom_target(probe ALL COMMAND ${CMAKE_COMMAND} -E touch built)
CMAKE
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
cached() { grep -E "^$1:" build/CMakeCache.txt | cut -d= -f2- || true; }
build() { bash scripts/build.sh >"$work/out.log" 2>"$work/err.log" || { cat "$work/out.log" "$work/err.log" >&2; fail "build.sh failed"; }; }
reconfigured() { grep -q "configuring build again" "$work/err.log"; }

CMAKE_ARGS="-DPROBE_WERROR=ON" build
[[ -f build/built ]] || fail "the first run did not build"
[[ "$(cached PROBE_WERROR)" == ON ]] || fail "CMAKE_ARGS did not reach the first configuration"
[[ "$(cached CMAKE_BUILD_TYPE)" == RelWithDebInfo ]] || fail "the default build type is not RelWithDebInfo"

CMAKE_ARGS="-DPROBE_WERROR=ON" build
reconfigured && fail "the same settings configured the folder again"

build
reconfigured || fail "dropping CMAKE_ARGS did not configure again"
[[ -z "$(cached PROBE_WERROR)" ]] || fail "an option no longer asked for stayed in the cache"

CMAKE_ARGS="-DPROBE_WERROR=ON" build
[[ "$(cached PROBE_WERROR)" == ON ]] || fail "a new CMAKE_ARGS was ignored on an existing folder"

CMAKE_ARGS="-DPROBE_WERROR=ON" BUILD_TYPE=Debug build
reconfigured || fail "a new build type did not configure again"
[[ "$(cached CMAKE_BUILD_TYPE)" == Debug ]] || fail "the new build type was not taken"

# A second run waits while another holds the folder, and goes on once it is free.
exec 9>build/.build.lock
flock 9
# The second run must not inherit the held lock: it would keep the folder locked itself.
CMAKE_ARGS="-DPROBE_WERROR=ON" BUILD_TYPE=Debug bash scripts/build.sh >"$work/out.log" 2>"$work/err.log" 9>&- &
waiting=$!
for _ in $(seq 600); do
  grep -q "waiting for it" "$work/err.log" && break
  kill -0 "$waiting" 2>/dev/null || break
  sleep 0.1
done
grep -q "waiting for it" "$work/err.log" || fail "the second run did not say that it waits"
kill -0 "$waiting" 2>/dev/null || fail "the second run went on while the folder was held"
rm -f build/built
exec 9>&-
wait "$waiting" || { cat "$work/err.log" >&2; fail "the waiting run failed"; }
[[ -f build/built ]] || fail "the waiting run did not build once the folder was free"
echo "build.sh: configures again on new settings, keeps the folder for one run at a time"
