#pragma once

#include "ControlsPage.h"
#include "Hud.h"
#include "PauseMenu.h"
#include "ReplayPanel.h"
#include "TelemetryPage.h"
#include "framework/Settings.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace orvo {

class RaceSession;
class RaceSound;
class RaceView;

// What the overlay asks of the game after a frame.
struct OverlayRequests {
  bool controlsChanged = false;
  std::optional<ReplayOpening> openReplay;
  bool closeReplay = false;
};

// Everything drawn over the race: the HUD, the pause menu, the telemetry page (in the menu's place
// while open), the replay's controls (in the HUD's and the menu's place while a replay is open),
// the input display and the demo's notice. Drawn inside an ImGui frame.
class RaceOverlay {
public:
  // The telemetry page's export button writes to telemetryExport unless the session names a file;
  // the replay's SAVE REPLAY into replayFolder.
  RaceOverlay(std::filesystem::path configFile, std::filesystem::path telemetryExport,
              std::filesystem::path replayFolder, std::shared_ptr<spdlog::logger> logger);

  // The menu changes the settings (and saves them), the pause, the camera's view and the sound's
  // volume; the controls page the controls; the replay's panel the replay open in `replay`.
  OverlayRequests draw(RaceSession& session, RaceView& view, RaceSound& sound, Settings& settings,
                       Controls& controls, bool& paused, ReplayViewer& replay);
  // A replay was opened with these laps (the panel's lists start from them).
  void replayOpened(const ReplayOpening& opening);
  // A key while a replay is open: every key is the replay's, unless the telemetry page is up.
  OverlayRequests replayKey(const SDL_KeyboardEvent& key, ReplayViewer& replay);
  ReplayView getReplayView() const { return replayPanel.getView(); }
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
  ReplayPanel replayPanel;
  bool controlsOpen = false;
  bool replayAsked = false;
  std::filesystem::path telemetryExport;
  bool telemetryOpen = false;
  bool inputsShown = false;
  bool thirdPersonView = false;
};

} // namespace orvo
