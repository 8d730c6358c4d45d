#pragma once

#include "VideoSettings.h"

#include <cstdint>
#include <filesystem>

namespace orvo {

// The run's one settings value: the player's config.ini with what the command line asks for on
// top. What the command line overrides lasts for the run; every change goes through here and is
// saved at once, and the file keeps the player's own values for the keys the command line
// overrides (and its other lines, the controls').
class Settings {
public:
  // The defaults, saved nowhere (a bare application, a test).
  Settings() = default;
  // The player's settings from `file` (VideoSettings::load's rules: a missing file is written with
  // the defaults, one that cannot be read is left alone).
  static Settings load(const std::filesystem::path& file);

  // For this run only: a window of this size, which is never full screen.
  void overrideWindowSize(int32_t width, int32_t height);
  // For this run only.
  void overrideQuality(GraphicsQuality quality);

  const VideoSettings& get() const { return current; }

  void setFullscreen(bool fullscreen);
  void setQuality(GraphicsQuality quality);
  // While a slider is dragged: for the run, not yet saved.
  void previewVolume(int32_t volume);
  void setVolume(int32_t volume);

private:
  void save() const;

  // Empty: nothing is saved.
  std::filesystem::path file;
  // What the file holds: the player's own values.
  VideoSettings saved;
  VideoSettings current;
};

} // namespace orvo
