#pragma once

#include "HudLayout.h"
#include "framework/Settings.h"

#include <spdlog/logger.h>

#include <memory>

namespace orvo {

class FirstPersonCamera;

// The menu shown while the game is paused: resume, full-screen mode and the volume (saved to the
// configuration file), the follow camera's view, and quit. Drawn inside an ImGui frame.
class PauseMenu {
public:
  explicit PauseMenu(std::shared_ptr<spdlog::logger> gameLog);

  // Draws nothing unless paused; where the layout keeps it clear of the panels. "RESUME RACE" clears paused; the check
  // box and the graphics list change the settings (which save them); the view choice sets thirdPersonView, which the
  // camera takes on the next frame; the slider previews the volume and sets it once let go; quitting pushes
  // SDL_EVENT_QUIT. With ghostShown, a check box switches the best lap's ghost car on and off; with it, inputsShown
  // adds one for the input display and telemetryOpen a "TELEMETRY" button that opens the telemetry page;
  // controlsOpen a "CONTROLS" button that opens the controls page; replayOpen a "REPLAY" button.
  void draw(const HudLayout& layout, bool& paused, Settings& settings, bool& thirdPersonView, FirstPersonCamera* camera,
            bool* ghostShown = nullptr, bool* inputsShown = nullptr, bool* telemetryOpen = nullptr,
            bool* controlsOpen = nullptr, bool* replayOpen = nullptr);

  // Escape: pauses or resumes the game, but while a drop-down list is open (this menu's or the
  // telemetry page's) it closes only that list.
  static void escape(bool& paused);

  static constexpr const char* kCameraViews[] = {"Third Person", "First Person"};

private:
  // The follow camera's view as a drop-down list; a pick sets thirdPersonView.
  void drawCameraViewChoice(bool& thirdPersonView);

  std::shared_ptr<spdlog::logger> logger;
  // The menu's height as last drawn; it places the menu before its content is laid out.
  float height = 0.0f;
  bool viewListOpen = false;
};

} // namespace orvo
