#pragma once

#include "ReplayLap.h"

namespace orvo {

// Records one lap from the race's state after every step: a frame every ReplayLap::kInterval from
// the line, the boards that moved since the frame before, and how far each wheel rolled since the
// frame before, added up step by step (a wheel turns further than half a turn between two frames
// at speed, but never in one step). Expects the race's
// fixed steps, none longer than a frame's interval.
class ReplayRecorder {
public:
  // Beyond this a lap is no longer kept: its frames would take memory without bound.
  static constexpr float kLongestLap = 900.0f;

  // The car at the line, `distance` metres along the lap (0 from the line on).
  void start(int number, bool autopilot, const RaceState& atLine, float distance = 0.0f);
  // A step's state; true while the lap is still short enough to keep.
  bool record(const RaceState& now, float distance);
  // The lap's last moment, at the line; lapTime is the clock's for a lap that counted.
  ReplayLap finish(const RaceState& atLine, float distance, std::optional<float> lapTime);

  // The lap so far, up to its latest step.
  const ReplayLap& getLap() const { return lap; }

private:
  ReplayFrame frameOf(const RaceState& state, float distance);
  void addRoll(const RaceState& state);
  void noteBoards(const RaceState& state);
  // The latest step stands as the lap's last frame until the next fixed moment replaces it.
  void keepLatest(const RaceState& state, float distance);

  ReplayLap lap;
  double startSeconds = 0.0;
  int startBarrierHits = 0;
  int startBoardsSmashed = 0;
  std::array<float, 4> lastSpin{};
  // Since the last fixed frame.
  std::array<float, 4> roll{};
  std::vector<Pose> boards;
  // Whether the last frame is a fixed moment (kept) or the latest step (replaced by the next).
  bool lastFrameFixed = true;
};

} // namespace orvo
