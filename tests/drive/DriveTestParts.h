#pragma once

#include "ScratchPath.h"
#include "game/race/RaceLoop.h"
#include "game/laps/GhostFile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace orvo {

// The drive tests step the race at the game's own fixed step, one step a frame.
inline constexpr float kDt = RaceLoop::kStepSeconds;
// The steps that make up so many seconds of the race.
constexpr int stepsIn(float seconds) {
  return static_cast<int>(seconds / kDt + 0.5f);
}
// A bound on the steps far above two laps at any sane pace.
inline constexpr int kMostFrames = stepsIn(400.0f);

// A record file (and its ghost beside it) of the running test's own, in a folder gone
// afterwards; `run` tells apart several runs of one test.
class RecordFolder {
public:
  explicit RecordFolder(std::string_view run = "")
      : path(test::scratchPath("orvo-records-" + std::string(run) + (run.empty() ? "" : "-"))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~RecordFolder() { std::filesystem::remove_all(path); }
  RecordFolder(const RecordFolder&) = delete;
  RecordFolder& operator=(const RecordFolder&) = delete;

  std::filesystem::path record() const { return path / "highscore.txt"; }
  std::filesystem::path ghost() const { return ghostFileBeside(record()); }

private:
  std::filesystem::path path;
};

} // namespace orvo
