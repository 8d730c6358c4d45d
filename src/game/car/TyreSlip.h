#pragma once

#include <glm/vec3.hpp>

#include <optional>

namespace orvo {

// How hard the car works its tyres, read from its motion from one step to the next: the sideways
// acceleration of its turn and the forward acceleration of its drive, each as a share of what the
// tyres grip. The car's own model has no tyres that slide; this is what they would be doing.
class TyreSlip {
public:
  // Sideways and driven acceleration (m/s^2) the tyres hold before they slide or spin.
  static constexpr float kSideGrip = 20.0f;
  static constexpr float kDriveGrip = 12.0f;

  // axis: the car's axis in the world (pointing to its rear); speed in metres per second. Returns
  // the slip of this step, 1 at the grip limit.
  float update(const glm::vec3& axis, float speed, float deltaSeconds);
  // The last step's sideways acceleration (m/s^2, either way) and its gain of speed (m/s^2,
  // negative while slowing); none on a step that put the car somewhere else.
  float getSidewaysAcceleration() const { return sideways; }
  float getForwardAcceleration() const { return forward; }

private:
  float sideways = 0.0f;
  float forward = 0.0f;
  std::optional<glm::vec3> lastAxis;
  float lastSpeed = 0.0f;
};

} // namespace orvo
