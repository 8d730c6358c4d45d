#pragma once

namespace orvo {

// How the steering answers the keys and the stick, as the player sets it on the controls page.
struct SteeringFeel {
  // Full lock per second while a steering key is held, and back towards the centre once let go.
  float keySpeed = 2.0f;
  float returnSpeed = 4.0f;
  // Stick travel below this share of its reach steers nothing.
  float deadZone = 0.05f;
  // 0 steers in proportion to the stick, 1 with the square of its travel (finer near the centre);
  // between, a blend of the two.
  float curve = 0.0f;

  // The steering for a stick at `travel` (-1 to 1): zero inside the dead zone, shaped by the curve
  // outside it, same sign.
  float stickSteering(float travel) const;

  bool operator==(const SteeringFeel&) const = default;
};

// The range each value may take, as the page's sliders and config.ini allow them.
struct SteeringFeelRange {
  float lowest;
  float highest;
};
inline constexpr SteeringFeelRange kKeySpeedRange{0.5f, 8.0f};
inline constexpr SteeringFeelRange kReturnSpeedRange{0.5f, 16.0f};
inline constexpr SteeringFeelRange kDeadZoneRange{0.0f, 0.5f};
inline constexpr SteeringFeelRange kCurveRange{0.0f, 1.0f};

} // namespace orvo
