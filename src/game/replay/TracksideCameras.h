#pragma once

#include "game/level/Circuit.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <vector>

namespace orvo {

class MountainHeights;

// A camera on a pole beside the circuit that watches one stretch of it.
struct TracksideCamera {
  glm::vec3 position{0.0f};
  // The stretch it watches, in metres from the circuit's start; `to` may pass the lap's end.
  float from = 0.0f;
  float to = 0.0f;
};

// What a trackside camera shows of a car at `car` (the body's centre): the lens aimed at the car and
// narrowed to keep it framed.
struct TracksideShot {
  glm::vec3 eye{0.0f};
  glm::vec3 target{0.0f};
  float fieldOfViewDegrees = 45.0f;
};

// The replay's trackside cameras, placed from the circuit's description: one outside every corner
// at its middle, more along the straights so that none watches more than kLongestStretch, and none
// closer than kShortestStretch to the next (a car at the circuit's top speed takes over 2 s for
// it). A change of circuit moves them with it.
class TracksideCameras {
public:
  static constexpr float kShortestStretch = 220.0f;
  static constexpr float kLongestStretch = 420.0f;
  // Beyond the barrier row, and this high above the road or the mountainside under the pole.
  static constexpr float kSideOffset = 24.0f;
  static constexpr float kHeight = 8.0f;
  // The lens narrows with the distance to keep the car framed this many metres above and below it.
  static constexpr float kFramedMetres = 4.0f;
  static constexpr float kWidestDegrees = 50.0f;
  static constexpr float kNarrowestDegrees = 3.0f;

  // Without mountains, the poles stand on the road's level.
  TracksideCameras(const level::Circuit& circuit, const MountainHeights* mountains);

  const std::vector<TracksideCamera>& getCameras() const { return cameras; }
  // The camera watching the stretch the car at `position` (x, z in the world) is on.
  size_t watching(glm::vec2 position) const;
  // The lens's vertical field of view for a car `metres` away.
  static float fieldOfViewDegrees(float metres);
  static TracksideShot shot(const TracksideCamera& camera, const glm::vec3& car);

private:
  const level::Circuit& circuit;
  std::vector<TracksideCamera> cameras;
};

// Chooses the trackside camera to show as the car goes round: the one watching the car's stretch,
// but a camera is held at least kHoldSeconds after a cut so the picture never flickers between two
// (a car spinning at a stretch's end), unless the car is gone from its view beyond kFarthest.
class TracksideDirector {
public:
  static constexpr float kHoldSeconds = 2.0f;
  static constexpr float kFarthest = 400.0f;

  explicit TracksideDirector(const TracksideCameras& placed) : cameras(placed) {}

  // The camera for the car at `position` (world) at replay time `seconds`; a jump back in time
  // (a rewind, a scrub) cuts at once.
  const TracksideCamera& choose(const glm::vec3& position, float seconds);

private:
  const TracksideCameras& cameras;
  size_t current = 0;
  float cutAt = 0.0f;
  bool chosen = false;
};

} // namespace orvo
