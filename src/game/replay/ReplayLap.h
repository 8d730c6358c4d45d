#pragma once

#include "game/race/RaceState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvo {

// One recorded moment of a lap: what the picture, the HUD and the sound need to show it again.
struct ReplayFrame {
  // Metres along the lap from the line.
  float distance = 0.0f;
  Pose body;
  // Radians, per wheel in CarState's order: the steer and the roll as the wheel had them, and how
  // far it rolled since the frame before, so that it rolls on forwards between the two however
  // fast it turns (over half a turn in a frame at speed).
  std::array<float, 4> wheelSteer{};
  std::array<float, 4> wheelSpin{};
  std::array<float, 4> wheelRoll{};
  std::array<float, 4> wheelShine{};
  float steeringWheelAngle = 0.0f;
  float speed = 0.0f; // m/s
  float rpm = 0.0f;
  CarControls controls;
  float forwardAcceleration = 0.0f;
  float sidewaysAcceleration = 0.0f;
  float tyreSlip = 0.0f;
  int8_t gear = 0;
  bool engineFailed = false;
  bool lapValid = true;
  bool offTrack = false;
  // Hits since the lap began, up to this frame, and the speed of the latest barrier hit.
  uint16_t barrierHits = 0;
  uint16_t boardsSmashed = 0;
  float lastHitSpeed = 0.0f;
  // The boards that moved since the frame before are the lap's boardMoves up to this index.
  uint32_t boardMovesEnd = 0;
};

// A foam board's new pose in a frame.
struct BoardMove {
  uint32_t board = 0;
  Pose pose;
};

// One lap of the run as it can be shown again: a frame every kInterval seconds from the line, and
// the last frame at the line again (or the latest moment of a lap still being driven).
struct ReplayLap {
  static constexpr float kInterval = 1.0f / 60.0f;

  // The run's line passes when the lap started, as telemetry numbers its laps; 0 for the record's
  // file.
  int number = 0;
  bool autopilot = false;
  // The lap clock's time of a lap that counted; none for an untimed or lost lap.
  std::optional<float> lapTime;
  // Seconds from the first frame to the last.
  float duration = 0.0f;
  // Where every board stood at the line.
  std::vector<Pose> startBoards;
  std::vector<ReplayFrame> frames;
  std::vector<BoardMove> boardMoves;

  // When frame i was taken: every kInterval, but the last one at the line whenever the line came.
  float frameTime(size_t index) const;
  float lapDistance() const { return frames.empty() ? 0.0f : frames.back().distance; }

  // The race as it stood `time` seconds into the lap (held at the ends): poses, speeds, revs and
  // the wheels interpolated between the frames around it, the gear and the counts of the nearer.
  RaceState stateAt(float time) const;
  // When the lap first reached `distance` (held at the ends).
  float timeAt(float distance) const;
  float distanceAt(float time) const;
  // What the lap takes in memory.
  size_t memoryBytes() const;
};

} // namespace orvo
