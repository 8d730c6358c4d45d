#pragma once

#include "ScratchPath.h"
#include "game/laps/GhostFile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace orvo {

// The frame length the drive tests run at, and a bound on their frames far above two laps at any
// sane pace.
inline constexpr float kDt = 1.0f / 60.0f;
inline constexpr int kMostFrames = 400 * 60;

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
