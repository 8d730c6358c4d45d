#pragma once

#include "GraphicsQuality.h"

#include <cstdint>
#include <filesystem>

namespace orvo {

// The contents of config.ini.
struct VideoSettings {
  int32_t width = 1920;
  int32_t height = 1080;
  bool fullscreen = false;
  // A missing or unknown value warns and means Auto.
  GraphicsQuality quality = GraphicsQuality::Auto;

  // Reads the file over the current values; writes the current values when the file is missing.
  void load(const std::filesystem::path& path);
  // Writes every line; a file that cannot be written is left as it was.
  void save(const std::filesystem::path& path) const;
};

} // namespace orvo
