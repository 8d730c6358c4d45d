#include "game/car/Autopilot.h"
#include "HeadlessRace.h"
#include "game/core/Speed.h"

#include "game/race/RaceLoop.h"
#include "game/level/Circuit.h"
#include "game/telemetry/Telemetry.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <spdlog/sinks/null_sink.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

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
  // Of this process alone: the benchmark may run beside the tests or another build's benchmark.
  const auto record = std::filesystem::temp_directory_path() /
                      ("orvo-race-step-benchmark-" + std::to_string(::getpid()) + "-highscore.txt");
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
    speedSumKmh += toKmh(race.getCar().getSpeed());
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

// What recording the telemetry adds to each step: a second recorder following the same race, timed
// alone, from the grid through a whole lap (so starting and finishing a lap count too).
void telemetryRecording(benchmark::State& state) {
  // Of this process alone, like the race step's record above.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("orvo-telemetry-recording-benchmark-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto logger = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_st>());
  HeadlessRace race(logger, folder / "highscore.txt");
  race.getLaps().keepRecords(false);
  Telemetry recording(logger, folder / "telemetry.txt");
  Autopilot pilot(race.getCar(), level::Circuit::race());
  for (auto _ : state) {
    pilot.drive(kDt);
    race.frame(kDt);
    const auto start = std::chrono::steady_clock::now();
    recording.update(race.getLaps(), race.getRace().getHotLap(), carSample(race.getCar().state()));
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["laps_kept"] = static_cast<double>(recording.getLaps().size());
  std::filesystem::remove_all(folder);
}
BENCHMARK(telemetryRecording)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(60 * 90);

} // namespace
} // namespace orvo

BENCHMARK_MAIN();
