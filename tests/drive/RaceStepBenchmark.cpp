#include "game/Autopilot.h"
#include "HeadlessRace.h"

#include "framework/rhi/FrameContext.h"
#include "game/Circuit.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <spdlog/sinks/null_sink.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace orvo {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// Below this mean speed the timed steps are not those of a race.
constexpr double kRacingKmh = 100.0;

// One full layer step (kinematic sync, collision detection, contact scan with push-out and board
// check, physics step, smashed boards, lap logic) with the whole world, while the autopilot keeps
// the car lapping at racing speed. Only the step is timed; the car's own update and the driver are
// not part of it.
void raceStep(benchmark::State& state) {
  // Of this process alone: the benchmark may run beside the tests or another build's benchmark.
  const auto record = std::filesystem::temp_directory_path() /
                      ("orvo-race-step-benchmark-" + std::to_string(::getpid()) + "-highscore.txt");
  std::filesystem::remove(record);
  HeadlessRace race(std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_st>()), record);
  Autopilot pilot(race.getCar(), level::Circuit::race());
  // Twenty seconds from the grid: out of the first corner and at speed.
  for (int frame = 0; frame < 20 * 60; ++frame) {
    pilot.drive(kDt);
    race.frame(kDt);
  }

  // The car's speedometer over the timed steps, to show it really was racing.
  double speedSumKmh = 0.0;
  for (auto _ : state) {
    pilot.drive(kDt);
    const auto start = std::chrono::steady_clock::now();
    ContactReport report = race.getRace().step(kDt);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(report);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    FrameContext unused;
    race.getCar().onUpdate(kDt, unused);
    speedSumKmh += race.getCar().getSpeedKmh();
  }
  std::filesystem::remove(record);
  // A figure for a car that was not racing (stuck on a barrier, say) would time the wrong work.
  const double meanKmh = speedSumKmh / static_cast<double>(state.iterations());
  if (meanKmh < kRacingKmh) {
    state.SkipWithError(fmt::format("the car averaged {:.0f} km/h: it was not racing", meanKmh));
    return;
  }
  state.counters["mean_kmh"] = meanKmh;
}
BENCHMARK(raceStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orvo

BENCHMARK_MAIN();
