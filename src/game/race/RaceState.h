#pragma once

#include "game/car/CarState.h"
#include "game/core/Pose.h"

#include <cstdint>
#include <vector>

namespace orvo {

// What the car hit: the fastest run into a barrier (metres per second towards it, 0 for none) and
// the foam boards smashed.
struct RaceImpacts {
  float barrierSpeed = 0.0f;
  int boardsSmashed = 0;
};

// The lap clock as the HUD shows it.
struct LapClock {
  bool running = false;
  // Seconds into the lap being driven.
  float lapSeconds = 0.0f;
  bool lapValid = true;
  bool offTrack = false;
  // Line passes since the start; lap 1 starts at the first.
  int linePasses = 0;
  // Metres along the lap from the line.
  float distance = 0.0f;
};

// The whole race after one step: the one value the picture, the HUD, the sound, telemetry and the
// benchmark read. A plain value, so a step can be kept and shown again.
struct RaceState {
  // Steps since the race began, and their seconds.
  uint64_t step = 0;
  double seconds = 0.0;
  CarState car;
  // Where every foam board is, standing or flying.
  std::vector<Pose> boards;
  LapClock lap;
  // The hits of this step.
  RaceImpacts impacts;
  // How many barrier hits and smashed boards since the race began: a reader that looks less
  // often than every step counts the hits it has not seen.
  int barrierHits = 0;
  int boardsSmashed = 0;
  // The strongest hit the car took, in the latest step with one (metres per second into the barrier).
  float lastHitSpeed = 0.0f;
  // How often the car was put back on the grid (R, quick restart): the lap in progress ended there.
  int resets = 0;
};

} // namespace orvo
