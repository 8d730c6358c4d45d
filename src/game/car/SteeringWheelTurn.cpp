#include "SteeringWheelTurn.h"

#include "game/core/PoseMath.h"

#include <cmath>

namespace orvo {

void SteeringWheelTurn::turn(const Pose& car, float steering) {
  if (std::abs(steering - acceptedSteering) < kDeadBand)
    steering = acceptedSteering;
  acceptedSteering = steering;
  rotationAngle = glm::radians(kFullRotationDegrees) * steering;
  const glm::mat4 transform =
      carTransform(car.position, car.rotation) *
      aboutPoint(mountPoint, glm::rotate(glm::mat4(1.0f), rotationAngle, glm::vec3(0.0f, 0.0f, 1.0f)));
  pose = {translationOf(transform), rotationOf(transform)};
}

} // namespace orvo
