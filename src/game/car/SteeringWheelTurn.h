#pragma once

#include "game/core/Pose.h"

#include <glm/vec3.hpp>

namespace orvo {

// Where the steering wheel's model stands in a car at `car`, turned by angleRadians about its hub.
Pose steeringWheelPose(const Pose& car, const glm::vec3& hub, float angleRadians);

// The steering wheel in the cockpit: turns with the driver's steering, about its hub.
class SteeringWheelTurn {
public:
  // Steering changes smaller than this leave the wheel where it is, so stick noise does not jitter it.
  static constexpr float kDeadBand = 0.05f;
  // Lock to lock is twice this, in degrees.
  static constexpr float kFullRotationDegrees = 90.0f;

  // The hub in the car's model space.
  static constexpr glm::vec3 kHub{0.0f, 0.075f, 0.0f};

  explicit SteeringWheelTurn(const glm::vec3& hub = kHub) : mountPoint(hub) {}

  void turn(const Pose& car, float steering);

  const glm::vec3& getMountPoint() const { return mountPoint; }
  float getAcceptedSteering() const { return acceptedSteering; }
  // Radians about the car's +Z axis.
  float getRotationAngle() const { return rotationAngle; }
  const Pose& getPose() const { return pose; }

private:
  glm::vec3 mountPoint;
  float acceptedSteering = 0.0f;
  float rotationAngle = 0.0f;
  Pose pose;
};

} // namespace orvo
