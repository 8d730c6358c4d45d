#include "TyreSlip.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// A car that turned further than this in one step was put somewhere else, it did not turn.
constexpr float kLargestTurn = 0.5f;

} // namespace

float TyreSlip::update(const glm::vec3& axis, float speed, float deltaSeconds) {
  float slip = 0.0f;
  sideways = 0.0f;
  forward = 0.0f;
  if (lastAxis && deltaSeconds > 0.0f) {
    const float turn = std::atan2(glm::cross(*lastAxis, axis).y, glm::dot(*lastAxis, axis));
    if (std::abs(turn) < kLargestTurn) {
      sideways = speed * std::abs(turn) / deltaSeconds;
      forward = (speed - lastSpeed) / deltaSeconds;
      slip = std::max(sideways / kSideGrip, forward / kDriveGrip);
    }
  }
  lastAxis = axis;
  lastSpeed = speed;
  return slip;
}

} // namespace orvo
