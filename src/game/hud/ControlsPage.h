#pragma once

#include "game/controls/Controls.h"
#include "game/controls/Rebinding.h"

#include <SDL3/SDL_events.h>
#include <spdlog/logger.h>

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace orvo {

// The pause menu's "CONTROLS" page: every action with its keys and controller buttons, the
// steering's feel, and "DEFAULTS". A click on an action's keys or buttons waits for the next key or
// button, which the page takes before the game sees it (takeInput); a key another action holds is
// offered as a swap, and Escape cancels. Every change is saved to config.ini at once. Drawn inside an
// ImGui frame.
class ControlsPage {
public:
  static constexpr const char* kWindowName = "CONTROLS";

  ControlsPage(std::filesystem::path configFile, std::shared_ptr<spdlog::logger> logger);

  // Draws the page while open; "BACK" closes it (and drops a question left open). Returns whether
  // `controls` changed in this frame, for the game to follow.
  // carSteering is the car's own steering, shown when no steering key is held.
  bool draw(bool& open, Controls& controls, float carSteering);
  // Every event, before the game and the interface get it: while the page waits for a key or
  // button, it keeps the presses for itself (true) and answers them on its next frame.
  bool takeInput(const SDL_Event& event);
  // What the page's steering bar shows: the steering keys held now, followed with the page's feel,
  // or else the car's own steering (which follows the stick as set, the race paused or not).
  float previewSteering(const Controls& controls, float carSteering, float deltaSeconds);

  const Rebinding& getRebinding() const { return rebinding; }

private:
  bool drawBindings(Controls& controls);
  bool drawFeel(Controls& controls, float carSteering);
  bool drawQuestion(Controls& controls);
  bool answerPresses(Controls& controls);
  void save(const Controls& controls);

  std::filesystem::path configPath;
  std::shared_ptr<spdlog::logger> logger;
  Rebinding rebinding;
  std::vector<ControlInput> presses;
  float keySteering = 0.0f;
  bool shown = false;
};

} // namespace orvo
