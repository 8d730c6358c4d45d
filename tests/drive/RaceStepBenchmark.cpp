#include "game/Autopilot.h"
#include "HeadlessRace.h"

#include "game/Circuit.h"
#include "game/RaceLoop.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <spdlog/sinks/null_sink.h>

#include <chrono>
#include <filesystem>

namespace orvo {
namespace {

// The step the game runs the race at.
constexpr float kDt = RaceLoop::kStepSeconds;
// Below this mean speed the timed steps are not those of a race.
constexpr double kRacingKmh = 100.0;

// One full race step (kinematic sync, collision detection, contact scan with barrier and valley
// push-out and board check, physics step, smashed boards, lap logic, the car's driving model) with
// the whole world, while the autopilot keeps the car lapping at racing speed. Only the step is
// timed; the driver is not part of it.
void raceStep(benchmark::State& state) {
  const auto record = std::filesystem::temp_directory_path() / "orvo-race-step-benchmark-highscore.txt";
  std::filesystem::remove(record);
  HeadlessRace race(std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_st>()), record);
  Autopilot pilot(race.getCar(), level::Circuit::race());
  // Twenty seconds from the grid: out of the first corner and at speed.
  for (int step = 0; step < static_cast<int>(20.0f / kDt); ++step) {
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
