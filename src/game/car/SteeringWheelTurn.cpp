/*
 * Computes where the steering wheel stands from the car's pose and a steering value, remembering
 * the last value it accepted.
 */
#include "SteeringWheelTurn.h"

#include "game/core/PoseMath.h"

#include <cmath>

namespace orvo {

Pose steeringWheelPose(const Pose& car, const glm::vec3& hub, float angleRadians) {
  const glm::mat4 transform = carTransform(car.position, car.rotation) *
                              aboutPoint(hub, glm::rotate(glm::mat4(1.0f), angleRadians, glm::vec3(0.0f, 0.0f, 1.0f)));
  return {translationOf(transform), rotationOf(transform)};
}

void SteeringWheelTurn::turn(const Pose& car, float steering) {
  if (std::abs(steering - acceptedSteering) < kDeadBand)
    steering = acceptedSteering;
  acceptedSteering = steering;
  rotationAngle = glm::radians(kFullRotationDegrees) * steering;
  // Recomputed even when the steering was held, because the car may have moved since the last
  // call.
  pose = steeringWheelPose(car, mountPoint, rotationAngle);
}

} // namespace orvo
