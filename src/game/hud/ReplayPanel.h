#pragma once

#include "HudLayout.h"
#include "game/replay/ReplayPlayback.h"
#include "game/replay/Replays.h"
#include "game/view/ReplayViewer.h"

#include <SDL3/SDL_events.h>
#include <spdlog/logger.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orvo {

// A lap the replay offers: the lap being driven, the fastest, the record or one of the run's.
struct ReplayChoice {
  int key = 0;
  std::string label;
};

// The laps to watch, newest first: the lap being driven so far, the fastest, the kept laps, the
// record's.
std::vector<ReplayChoice> replayChoices(const Replays& replays);

// What the panel asks of the game.
struct ReplayRequests {
  bool close = false;
  bool telemetry = false;
};

// The replay viewer's controls over the picture: the lap clock, speed and the time to the lap
// compared with, a timeline to scrub, play and pause, a frame back and on, 1/4x to 4x, the
// camera, the laps and how they are aligned, and SAVE REPLAY. Keys of its own while open (listed in
// kKeysHelp). Drawn inside an ImGui frame.
class ReplayPanel {
public:
  static constexpr const char* kWindowName = "REPLAY";
  static constexpr const char* kKeysHelp =
      "Space play/pause   Left/Right a frame   PgUp/PgDn 5 s   Home/End   Up/Down speed   C camera   "
      "T telemetry   Esc back";
  static constexpr float kSkipSeconds = 5.0f;

  // Saved replays go into `folder` (made when first needed).
  ReplayPanel(std::filesystem::path folder, std::shared_ptr<spdlog::logger> logger);

  // The laps the viewer opens with; it remembers them for its lists.
  void opened(int lapKey, int comparedKey);
  // `shown` is the moment the replay shows in this frame.
  ReplayRequests draw(const HudLayout& layout, ReplayPlayback& playback, const RaceState& shown,
                      const Replays& replays);
  // A key while the replay is open: every key is the replay's.
  ReplayRequests onKey(const SDL_KeyboardEvent& key, ReplayPlayback& playback);

  ReplayView getView() const { return view; }
  void setView(ReplayView newView) { view = newView; }
  // Writes the lap watched into the folder; the file, or the reason it could not be written.
  std::expected<std::filesystem::path, std::string> save(const ReplayLap& lap);

private:
  void drawClock(const HudLayout& layout, const ReplayPlayback& playback, const RaceState& shown);
  void drawTimeline(ReplayPlayback& playback);
  void drawTransport(ReplayPlayback& playback);
  void drawChoices(ReplayPlayback& playback, const Replays& replays);

  std::filesystem::path folder;
  std::shared_ptr<spdlog::logger> logger;
  ReplayView view = ReplayView::Trackside;
  int lapKey = Replays::kThisLap;
  int comparedKey = Replays::kNoLap;
  std::string saveStatus;
};

} // namespace orvo
