/*
 * Moves a wheel model with its car. updatePose() turns travel into spin, gives steering to
 * steerable wheels alone and writes the world position and rotation. Tyre wear is a second path:
 * slideOf() gives a share of up to 1, which scrub() turns into lost specular strength.
 */
#include "WheelObject.h"

#include "PoseMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvo {

WheelObject::WheelObject(const GameObjectCreateInfo& info, bool isFront, const glm::vec3& hub)
    : RaceObject(info), steerable(isFront), mountPoint(hub) {}

void WheelObject::updatePose(float travel, const glm::vec3& newCarPosition, const glm::quat& newCarRotation,
                             float steerDegrees) {
  constexpr float fullTurn = 2.0f * std::numbers::pi_v<float>;
  // Distance over radius gives radians: travel of 1 on a radius of 0.5 adds 2, and negative travel
  // rolls the other way.
  spinAngle += travel / radius;
  // One subtraction suffices for any frame-sized step; fmod keeps the angle bounded even if a
  // caller ever hands in a whole lap's travel at once.
  if (std::abs(spinAngle) > fullTurn)
    spinAngle = std::fmod(spinAngle, fullTurn);

  carPosition = newCarPosition;
  carRotation = newCarRotation;
  steerAngle = steerable ? glm::radians(steerDegrees) : 0.0f;

  const glm::mat4 pose =
      carTransform(carPosition, carRotation) *
      aboutPoint(mountPoint, glm::rotate(glm::mat4(1.0f), steerAngle, glm::vec3(0.0f, 1.0f, 0.0f)) *
                                 glm::rotate(glm::mat4(1.0f), spinAngle, glm::vec3(1.0f, 0.0f, 0.0f)));
  position = translationOf(pose);
  rotation = rotationOf(pose);
}

// The steer angle and the stored car pose stay as they are until the next updatePose().
void WheelObject::resetPose() {
  position = glm::vec3(0.0f);
  rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  spinAngle = 0.0f;
  specularStrength = kFreshShine;
}

float WheelObject::slideOf(float speedKmh, float brake, float steering) {
  return std::clamp(speedKmh / kFullSlideKmh, 0.0f, 1.0f) * std::min(brake + std::abs(steering), 1.0f);
}

void WheelObject::scrub(float slide, float deltaSeconds) {
  setSpecularStrength(specularStrength - kShineLostPerSlideSecond * slide * deltaSeconds);
}

// Only the lower end is bounded; a strength above kFreshShine is kept.
void WheelObject::setSpecularStrength(float strength) {
  specularStrength = std::max(strength, 0.0f);
}

} // namespace orvo
