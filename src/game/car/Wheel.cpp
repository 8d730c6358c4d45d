/*
 * Keeps a wheel's roll, steering and tyre shine, and derives its world pose. roll() adds the
 * step's travel to the spin, takes the steering and rebuilds the pose through wheelPose(). Shine
 * runs separately: slideOf() rates the sliding and scrub() wears the shine by it.
 */
#include "Wheel.h"

#include "game/core/PoseMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvo {

Pose wheelPose(const Pose& car, const glm::vec3& hub, float steerRadians, float spinRadians) {
  // The rightmost rotation acts first: the wheel rolls about its own axle and is then steered.
  // Swapped, a steered wheel would tumble about the car's unsteered axle line.
  const glm::mat4 transform =
      carTransform(car.position, car.rotation) *
      aboutPoint(hub, glm::rotate(glm::mat4(1.0f), steerRadians, glm::vec3(0.0f, 1.0f, 0.0f)) *
                          glm::rotate(glm::mat4(1.0f), spinRadians, glm::vec3(1.0f, 0.0f, 0.0f)));
  return {translationOf(transform), rotationOf(transform)};
}

Wheel::Wheel(bool isFront, const glm::vec3& hub) : steerable(isFront), mountPoint(hub) {}

void Wheel::roll(float travel, const Pose& car, float steerDegrees) {
  constexpr float fullTurn = 2.0f * std::numbers::pi_v<float>;
  spinAngle += travel / radius;
  // One subtraction suffices for any frame-sized step; fmod keeps the angle bounded even if a
  // caller ever hands in a whole lap's travel at once.
  if (std::abs(spinAngle) > fullTurn)
    spinAngle = std::fmod(spinAngle, fullTurn);
  steerAngle = steerable ? glm::radians(steerDegrees) : 0.0f;
  pose = wheelPose(car, mountPoint, steerAngle, spinAngle);
}

void Wheel::reset() {
  pose = {};
  spinAngle = 0.0f;
  shine = kFreshShine;
}

float Wheel::slideOf(float speedKmh, float brake, float steering) {
  // At 50 km/h with brake 0.5 and steering -0.25 this is 0.5 * 0.75 = 0.375.
  return std::clamp(speedKmh / kFullSlideKmh, 0.0f, 1.0f) * std::min(brake + std::abs(steering), 1.0f);
}

void Wheel::scrub(float slide, float deltaSeconds) {
  setShine(shine - kShineLostPerSlideSecond * slide * deltaSeconds);
}

void Wheel::setShine(float newShine) {
  shine = std::max(newShine, 0.0f);
}

} // namespace orvo
