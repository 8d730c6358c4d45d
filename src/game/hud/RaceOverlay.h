#pragma once

#include "ControlsPage.h"
#include "Hud.h"
#include "PauseMenu.h"
#include "TelemetryPage.h"
#include "framework/Settings.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <memory>

namespace orvo {

class RaceSession;
class RaceSound;
class RaceView;

// Everything drawn over the race: the HUD, the pause menu, the telemetry page (in the menu's place
// while open), the input display and the demo's notice. Drawn inside an ImGui frame.
class RaceOverlay {
public:
  // The telemetry page's export button writes to telemetryExport unless the session names a file.
  RaceOverlay(std::filesystem::path configFile, std::filesystem::path telemetryExport,
              std::shared_ptr<spdlog::logger> logger);

  // The menu changes the settings (and saves them), the pause, the camera's view and the sound's
  // volume; the controls page the controls. Returns whether the controls changed.
  bool draw(RaceSession& session, RaceView& view, RaceSound& sound, Settings& settings, Controls& controls,
            bool& paused);
  // The HUD's hints name the player's keys.
  void showControls(const Controls& controls);
  // A key or button the controls page waits for is its own (true), before anything else sees it.
  bool takeInput(const SDL_Event& event) { return controlsPage.takeInput(event); }

  // The car's camera: behind the car (chase) or in the cockpit.
  bool isThirdPersonView() const { return thirdPersonView; }

private:
  Hud hud;
  PauseMenu pauseMenu;
  TelemetryPage telemetryPage;
  ControlsPage controlsPage;
  bool controlsOpen = false;
  std::filesystem::path telemetryExport;
  bool telemetryOpen = false;
  bool inputsShown = false;
  bool thirdPersonView = false;
};

} // namespace orvo
