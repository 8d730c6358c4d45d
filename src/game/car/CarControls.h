#pragma once

namespace orvo {

// What the driver asks of the car in one step.
struct CarControls {
  // 0 to 1.
  float throttle = 0.0f;
  // 0 to 1.
  float brake = 0.0f;
  // -1 full right to 1 full left.
  float steering = 0.0f;
};

} // namespace orvo
