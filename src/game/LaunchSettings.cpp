/*
 * Loads the player's settings first, then overrides the window size and quality, each only if the
 * command line gave it.
 */
#include "LaunchSettings.h"

namespace orvo {

Settings launchSettings(const LaunchOptions& options, const std::filesystem::path& file) {
  Settings settings = Settings::load(file);
  if (options.width && options.height)
    settings.overrideWindowSize(static_cast<int32_t>(*options.width), static_cast<int32_t>(*options.height));
  if (options.quality)
    settings.overrideQuality(*options.quality);
  return settings;
}

} // namespace orvo
