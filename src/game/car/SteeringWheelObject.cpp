/*
 * Turns a steering value into the wheel's angle and world pose, rotating the model about its hub
 * before the car's transform carries it along.
 */
#include "SteeringWheelObject.h"

#include "PoseMath.h"

#include <cmath>

namespace orvo {

SteeringWheelObject::SteeringWheelObject(const GameObjectCreateInfo& info, const glm::vec3& hub)
    : RaceObject(info), mountPoint(hub) {}

void SteeringWheelObject::updatePose(const glm::vec3& newCarPosition, const glm::quat& newCarRotation, float steering) {
  // Compared with the value last accepted, so slow drift adds up: from 0.50, 0.53 is ignored but
  // 0.56 is taken.
  if (std::abs(steering - acceptedSteering) < kDeadBand)
    steering = acceptedSteering;
  acceptedSteering = steering;
  rotationAngle = glm::radians(kFullRotationDegrees) * steering;
  carPosition = newCarPosition;
  carRotation = newCarRotation;

  const glm::mat4 pose =
      carTransform(carPosition, carRotation) *
      aboutPoint(mountPoint, glm::rotate(glm::mat4(1.0f), rotationAngle, glm::vec3(0.0f, 0.0f, 1.0f)));
  position = translationOf(pose);
  rotation = rotationOf(pose);
}

} // namespace orvo
