/*
 * Keeps two copies of the settings: current, which the run uses, and saved, which is written to
 * the file. Overrides and previews touch only current; the setters change both and save.
 */
#include "Settings.h"

namespace orvo {

Settings Settings::load(const std::filesystem::path& file) {
  Settings settings;
  settings.file = file;
  settings.saved.load(file);
  settings.current = settings.saved;
  return settings;
}

void Settings::overrideWindowSize(int32_t width, int32_t height) {
  current.width = width;
  current.height = height;
  // A saved full-screen choice would otherwise win over the requested size.
  current.fullscreen = false;
}

void Settings::overrideQuality(GraphicsQuality quality) {
  current.quality = quality;
}

void Settings::setFullscreen(bool fullscreen) {
  current.fullscreen = saved.fullscreen = fullscreen;
  save();
}

void Settings::setQuality(GraphicsQuality quality) {
  current.quality = saved.quality = quality;
  save();
}

void Settings::previewVolume(int32_t volume) {
  current.volume = volume;
}

void Settings::setVolume(int32_t volume) {
  current.volume = saved.volume = volume;
  save();
}

void Settings::save() const {
  // Writes saved, not current, so changing the volume does not store an overridden quality.
  if (!file.empty())
    saved.save(file);
}

} // namespace orvo
