/*
 * Each call picks one of two fixed states by the generation's parity, saves its settings, then
 * times a lap on a new timer, so the record is written by the timer itself.
 */
#include "SaveGenerations.h"

#include "framework/VideoSettings.h"
#include "game/laps/LapTimer.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

namespace orvo::test {

namespace {

struct SaveState {
  VideoSettings video;
  float lapSeconds;
};

constexpr SaveState kStates[] = {
    {{.width = 640, .height = 360, .fullscreen = false}, 59.5f},
    {{.width = 3840, .height = 2160, .fullscreen = true}, 1234.56f},
};

} // namespace

void writeSaveGeneration(const std::filesystem::path& folder, int generation) {
  // The generation must not be negative: 3 % 2 is 1, but -3 % 2 is -1.
  const SaveState& state = kStates[generation % 2];
  state.video.save(folder / "config.ini");

  // A lap timed by hand becomes the record of a fresh timer, which saves it.
  static const auto quiet = std::make_shared<spdlog::logger>("saves", std::make_shared<spdlog::sinks::null_sink_mt>());
  LapTimer timer(quiet, folder / "highscore.txt");
  timer.toggleTimer();
  // The whole lap passes in this single update.
  timer.update(true, false, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), state.lapSeconds);
  timer.carProgressed(timer.getLapLength());
  timer.toggleTimer();
}

} // namespace orvo::test
