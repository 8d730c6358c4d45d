#pragma once

#include "GraphicsQuality.h"

#include <cstdint>
#include <filesystem>

namespace orvo {

// The file the settings live in, in the working folder.
inline constexpr const char* kSettingsFile = "config.ini";

// The contents of config.ini.
struct VideoSettings {
  int32_t width = 1920;
  int32_t height = 1080;
  bool fullscreen = false;
  // The file is there but could not be read: it may hold settings this run does not know, so it
  // is left as it is for the rest of the run (the record's copies carry this along).
  bool fileLeftAlone = false;
  // The sound's master volume, 0 to 100.
  int32_t volume = 80;
  // A missing or unknown value warns and means Auto.
  GraphicsQuality quality = GraphicsQuality::Auto;

  // Reads the file over the current values; writes the current values when the file is missing.
  // A file that cannot be read is reported with a warning and left alone: the current values stay.
  void load(const std::filesystem::path& path);
  // Writes every setting, one a line, in place of the file's own lines of them; the file's other
  // lines stay. A file that cannot be read or written, or is left alone, stays as it was.
  void save(const std::filesystem::path& path) const;
};

} // namespace orvo
