#pragma once

#include "framework/VideoSettings.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace orvo {

class FirstPersonCamera;

// Hands changed video settings to the running application, which applies them on its next frame.
void applyVideoSettings(const VideoSettings& settings);

// The menu shown while the game is paused: resume, full-screen mode (saved to the configuration
// file), the follow camera's view, and quit. Drawn inside an ImGui frame.
class PauseMenu {
public:
  using VideoSettingsSink = std::function<void(const VideoSettings&)>;

  PauseMenu(std::filesystem::path configFile, std::shared_ptr<spdlog::logger> gameLog,
            VideoSettingsSink videoSink = applyVideoSettings);

  // Draws nothing unless paused. "RESUME RACE" clears paused; the check box flips
  // video.fullscreen, saves the file and passes the settings on; the view choice sets
  // thirdPersonView, which the camera takes on the next frame; quitting pushes SDL_EVENT_QUIT.
  // With ghostShown, a check box switches the best lap's ghost car on and off; with it,
  // inputsShown adds one for the input display and telemetryOpen a "TELEMETRY" button that opens
  // the telemetry page.
  void draw(bool& paused, VideoSettings& video, bool& thirdPersonView, FirstPersonCamera* camera,
            bool* ghostShown = nullptr, bool* inputsShown = nullptr, bool* telemetryOpen = nullptr);

  static constexpr const char* kCameraViews[] = {"Third Person", "First Person"};

private:
  std::filesystem::path configPath;
  std::shared_ptr<spdlog::logger> logger;
  VideoSettingsSink applyVideo;
};

} // namespace orvo
