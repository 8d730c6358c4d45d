#pragma once

#include "game/core/Pose.h"

#include <glm/vec3.hpp>

namespace orvo {

// Hub positions in the car's model space; the rear hubs are mirrored relative to the front ones
// because the rear wheel models were authored that way.
inline const glm::vec3 kFrontLeftMountPoint{-0.86215f, -0.23878f, -1.2081f};
inline const glm::vec3 kFrontRightMountPoint{0.86215f, -0.23878f, -1.2081f};
inline const glm::vec3 kRearLeftMountPoint{0.645f, -0.238f, 1.44f};
inline const glm::vec3 kRearRightMountPoint{-0.645f, -0.238f, 1.44f};

// Where a wheel's model stands: the car's transform with the wheel steered by steerRadians about
// its hub's vertical and rolled by spinRadians about its axle. The model is authored in the car's
// model space, so `hub` is the mount point there.
Pose wheelPose(const Pose& car, const glm::vec3& hub, float steerRadians, float spinRadians);

// The car's hubs in the order of CarState::wheels.
inline const glm::vec3 kWheelMountPoints[] = {kFrontLeftMountPoint, kFrontRightMountPoint, kRearLeftMountPoint,
                                              kRearRightMountPoint};

// One of the car's four wheels: its speed, how far it has rolled and steered, and how worn its
// tyre is. Its model is authored in the car's model space, so its pose is the car's transform
// with the wheel's own steering and rolling applied about its hub.
class Wheel {
public:
  // Full lock of a steerable wheel.
  static constexpr float kMaxSteerDegrees = 15.0f;
  // The shine of a fresh tyre, and what a second of full slide takes from it.
  static constexpr float kFreshShine = 0.3f;
  static constexpr float kShineLostPerSlideSecond = 0.03f;
  // From this speed on, full brake or full lock is a full slide.
  static constexpr float kFullSlideKmh = 100.0f;

  // Only the front wheels steer; hub is the mount point in the car's model space.
  Wheel(bool isFront, const glm::vec3& hub);

  // Rolls the wheel by the distance the car moved and carries it with the car; steerDegrees turns
  // a steerable wheel about its hub.
  void roll(float travel, const Pose& car, float steerDegrees);
  // Carried to where the car was put, without rolling, until the next step poses it again.
  void moveWith(const glm::vec3& carPosition) { pose.position = carPosition; }
  // Back on the grid: unrolled, unrotated, at the origin, and with a fresh tyre's shine.
  void reset();

  // The tyre shines while fresh and goes matte as it slides: braking or steering at speed scrubs
  // it. `slide` runs from 0 (rolling straight, or standing) to 1 (full brake or lock at 100 km/h
  // or more); a second of full slide takes kShineLostPerSlideSecond of the shine, down to none.
  void scrub(float slide, float deltaSeconds);
  // How hard a car at `speedKmh` with these pedal and steering values makes its tyres slide.
  static float slideOf(float speedKmh, float brake, float steering);

  bool isSteerable() const { return steerable; }
  float getAngularSpeed() const { return angularSpeed; }
  void setAngularSpeed(float speed) { angularSpeed = speed; }
  float getRadius() const { return radius; }
  const glm::vec3& getMountPoint() const { return mountPoint; }
  float getSpinAngle() const { return spinAngle; }
  float getSteerAngle() const { return steerAngle; }
  const Pose& getPose() const { return pose; }
  // Never negative.
  float getShine() const { return shine; }
  void setShine(float newShine);

private:
  bool steerable;
  // Drive-wheel speed (rad/s); only the rear wheels are driven.
  float angularSpeed = 0.0f;
  float radius = 0.5f;
  glm::vec3 mountPoint;
  float spinAngle = 0.0f;
  float steerAngle = 0.0f;
  Pose pose;
  float shine = kFreshShine;
};

} // namespace orvo
