#pragma once

#include "game/controls/ControlAction.h"

#include <spdlog/logger.h>

namespace orvo {

class RaceSession;
class RaceSound;
class RaceView;

// What the game's one-press commands act on.
struct GameCommandTargets {
  RaceSession& session;
  RaceView& view;
  RaceSound& sound;
  bool& paused;
  spdlog::logger& logger;
};

// A command the player pressed (by their own key for it): the views' switches, pause, reset, quick
// restart, the lap clock and mute. Driving actions are the car's, not commands: they do nothing here.
void runGameCommand(ControlAction command, const GameCommandTargets& targets);

} // namespace orvo
