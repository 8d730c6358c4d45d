#pragma once

#include "CarControls.h"
#include "Downshift.h"
#include "game/core/Pose.h"

#include <glm/vec3.hpp>

#include <array>
#include <optional>

namespace orvo {

// One wheel as the car left it after a step.
struct WheelState {
  Pose pose;
  // How much a fresh tyre's shine it keeps (Wheel::kFreshShine when fresh, down to 0).
  float shine = 0.0f;
  // rad/s; only the rear wheels are driven.
  float angularSpeed = 0.0f;
  // Radians: how far it is steered about its hub's vertical, and rolled about its axle.
  float steerAngle = 0.0f;
  float spinAngle = 0.0f;
};

// The keys the driver holds, for the input display.
struct HeldKeys {
  bool throttle = false;
  bool brake = false;
  bool steerLeft = false;
  bool steerRight = false;
};

// Everything the car shows of itself after a step: what the picture poses, the HUD and the sound
// read, and telemetry records. A plain value, so it can be kept and played back.
struct CarState {
  Pose body;
  // Front-left, front-right, rear-left, rear-right.
  std::array<WheelState, 4> wheels{};
  Pose steeringWheel;
  // Radians about the car's +Z axis.
  float steeringWheelAngle = 0.0f;
  // Metres per second along its nose; never negative, as there is no reverse.
  float speed = 0.0f;
  // The car's axis in the world; it points to the car's rear.
  glm::vec3 axis{0.0f, 0.0f, 1.0f};
  float engineRpm = 0.0f;
  bool engineFailed = false;
  // 0 is neutral.
  int gear = 0;
  // What shifting down now would do to the engine; none in neutral and first gear.
  std::optional<DownshiftOutlook> downshift;
  // The pedals and steering as the car used them in the step.
  CarControls controls;
  HeldKeys keys;
  // True while the keys drive rather than a game controller.
  bool keyboardDriving = true;
  // m/s^2: the gain of speed (negative while slowing) and the sideways pull of the turn.
  float forwardAcceleration = 0.0f;
  float sidewaysAcceleration = 0.0f;
  // How hard the tyres work, 1 at the grip limit.
  float tyreSlip = 0.0f;
};

} // namespace orvo
