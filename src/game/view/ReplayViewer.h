#pragma once

#include "RaceView.h"
#include "game/replay/ReplayPlayback.h"
#include "game/replay/Replays.h"
#include "game/replay/TracksideCameras.h"

#include <spdlog/logger.h>

#include <memory>
#include <optional>

namespace orvo {

// How the replay is watched.
enum class ReplayView { Trackside, Chase, Cockpit, Free };

// Which laps a replay opens with (Replays' keys), and where.
struct ReplayOpening {
  int lapKey = Replays::kThisLap;
  int comparedKey = Replays::kNoLap;
  // Metres along the lap; none starts from the line.
  std::optional<float> distance;
  bool play = true;
};

// A replay on the race's own view: while open, its recorded states pose the car and the boards
// instead of the race's, the compared lap drives as the see-through car, and the camera is the one
// the viewer chose (trackside, chase, cockpit or free). The race itself waits, paused.
class ReplayViewer {
public:
  explicit ReplayViewer(std::shared_ptr<spdlog::logger> logger);
  ~ReplayViewer();

  // Opens the laps the opening names from the run's replays; false (with a line in the log) when
  // there is no such lap yet.
  bool open(const ReplayOpening& opening, const Replays& replays);
  // Opens a lap read from a file, to watch on its own.
  void open(ReplayPlayback::Lap lap, bool play);
  // Back to the race's own picture and camera.
  void close(RaceView& view, bool thirdPersonView);

  // Moves the replay on by the frame's real time and shows its moment with the camera chosen;
  // returns the moment shown.
  const RaceState& show(RaceView& view, ReplayView camera, float realSeconds);
  // The moment the last show() showed, for the overlay and the sound of the same frame.
  const RaceState& getShown() const { return shown; }

  bool isOpen() const { return playback != nullptr; }
  ReplayPlayback& getPlayback() { return *playback; }
  const ReplayPlayback& getPlayback() const { return *playback; }

private:
  const TracksideCameras& cameras();

  std::shared_ptr<spdlog::logger> logger;
  std::unique_ptr<TracksideCameras> trackside;
  std::unique_ptr<ReplayPlayback> playback;
  RaceState shown;
};

} // namespace orvo
