#pragma once

#include "framework/GameFolders.h"
#include "framework/ILayer.h"
#include "framework/Settings.h"
#include "game/controls/Controls.h"
#include "game/hud/RaceOverlay.h"
#include "game/race/RaceSession.h"
#include "game/sound/RaceSound.h"
#include "game/view/RaceAssets.h"
#include "game/view/RaceView.h"
#include "game/view/ReplayViewer.h"

#include <spdlog/logger.h>

#include <memory>

namespace orvo {

// The racing game: builds the race, its view, its sound and its overlay at start-up, and each frame
// steps the race, shows its state and takes the game's keys.
class GameLayer : public ILayer {
public:
  // The settings and records are kept in `folders` (the working folder by default).
  explicit GameLayer(const GameFolders& folders = {});
  ~GameLayer() override;

  void onEvent(const SDL_Event& event) override;
  void onUpdate(float deltaSeconds) override;
  void onRender(FrameContext& frame) override;
  void onImGui() override;

  RaceSession& getSession() { return *session; }
  Race& getRace() { return session->getRace(); }
  RaceView& getView() { return *view; }
  const RaceAssets& getAssets() const { return *assets; }
  const RaceSound& getSound() const { return *sound; }
  bool isPaused() const { return paused; }
  // Opens a replay of the run's laps, or a lap read from a file; the race waits, paused.
  bool openReplay(const ReplayOpening& opening);
  void openReplay(ReplayPlayback::Lap lap, bool play = true);
  ReplayViewer& getReplay() { return replay; }

private:
  // The car, the HUD's hints and the framework's keys follow the controls.
  void applyControls();
  // While a replay is open, the keys are its own.
  bool takeReplayKey(const SDL_Event& event);
  void act(const OverlayRequests& requests);

  std::shared_ptr<spdlog::logger> logger;
  // The application's; the pause menu changes it.
  Settings& settings;
  // Declared in the order they are made; the view poses the scene's objects, which the scene owns.
  std::unique_ptr<RaceAssets> assets;
  std::unique_ptr<RaceSession> session;
  std::unique_ptr<RaceView> view;
  std::unique_ptr<RaceSound> sound;
  RaceOverlay overlay;
  ReplayViewer replay{logger};
  Controls controls;
  bool paused = false;
};

} // namespace orvo
