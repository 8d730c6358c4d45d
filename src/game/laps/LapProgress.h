#pragma once

#include "game/level/Circuit.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <vector>

namespace orvo {

// How far the car has come along the circuit's centre line, followed from frame to frame. Only
// centre-line points near the last one are considered, so the distance never jumps to another part
// of the circuit that happens to lie close (across the grass inside a corner, say), and it keeps
// growing through the start line instead of wrapping.
class LapProgress {
public:
  explicit LapProgress(const level::Circuit& circuit);

  // Starts over from the closest point of the whole circuit (the grid after a reset).
  void reset(glm::vec2 position);
  void update(glm::vec2 position);

  // Metres along the centre line since the last reset; negative when the car went backwards.
  float driven() const { return laps * circuit.length() + along - origin; }
  // The same point as a distance from the circuit's start, within one lap.
  float alongCircuit() const;

private:
  const level::Circuit& circuit;
  std::vector<level::CentrelinePoint> points;
  size_t nearest = 0;
  int laps = 0;
  float along = 0.0f;
  float origin = 0.0f;
};

} // namespace orvo
