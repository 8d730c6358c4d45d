#pragma once

#include "HudLayout.h"
#include "framework/VideoSettings.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace orvo {

class FirstPersonCamera;

// Hands changed video settings to the running application, which applies them on its next frame.
void applyVideoSettings(const VideoSettings& settings);

// The menu shown while the game is paused: resume, full-screen mode and the volume (saved to the
// configuration file), the follow camera's view, and quit. Drawn inside an ImGui frame.
class PauseMenu {
public:
  using VideoSettingsSink = std::function<void(const VideoSettings&)>;

  PauseMenu(std::filesystem::path configFile, std::shared_ptr<spdlog::logger> gameLog,
            VideoSettingsSink videoSink = applyVideoSettings);

  // Draws nothing unless paused; where the layout keeps it clear of the panels. "RESUME RACE" clears paused; the check
  // box flips video.fullscreen, saves the file and passes the settings on; the view choice sets thirdPersonView, which
  // the camera takes on the next frame; the slider sets video.volume and saves the file once let go; quitting pushes
  // SDL_EVENT_QUIT. With ghostShown, a check box switches the best lap's ghost car on and off; with it, inputsShown
  // adds one for the input display and telemetryOpen a "TELEMETRY" button that opens the telemetry page;
  // controlsOpen a "CONTROLS" button that opens the controls page; replayOpen a "REPLAY" button.
  void draw(const HudLayout& layout, bool& paused, VideoSettings& video, bool& thirdPersonView,
            FirstPersonCamera* camera, bool* ghostShown = nullptr, bool* inputsShown = nullptr,
            bool* telemetryOpen = nullptr, bool* controlsOpen = nullptr, bool* replayOpen = nullptr);

  // Escape: pauses or resumes the game, but while a drop-down list is open (this menu's or the
  // telemetry page's) it closes only that list.
  static void escape(bool& paused);

  static constexpr const char* kCameraViews[] = {"Third Person", "First Person"};

private:
  // The follow camera's view as a drop-down list; a pick sets thirdPersonView.
  void drawCameraViewChoice(bool& thirdPersonView);

  std::filesystem::path configPath;
  std::shared_ptr<spdlog::logger> logger;
  VideoSettingsSink applyVideo;
  // The menu's height as last drawn; it places the menu before its content is laid out.
  float height = 0.0f;
  bool viewListOpen = false;
};

} // namespace orvo
