#pragma once

#include <string>
#include <utility>

namespace orvo {

struct CarReadout;

// The car starts in neutral, where the throttle only revs the engine. When the driver holds the
// throttle there at a standstill for a moment, this says which control shifts into first.
class NeutralStartHint {
public:
  // Long enough that a driver who shifts at once never sees it.
  static constexpr float kHeldSeconds = 0.75f;
  // Slower than this counts as standing.
  static constexpr float kStandingKmh = 1.0f;

  // One frame of the car; the hint to show now, empty for none.
  std::string update(const CarReadout& car, float deltaSeconds);
  // The key and the controller button that shift up, as the hint names them; empty names for the
  // default ones, which the hint calls UP and SOUTH.
  void setShiftUpNames(std::string key, std::string button) {
    shiftUpKey = std::move(key);
    shiftUpButton = std::move(button);
  }

private:
  float heldSeconds = 0.0f;
  std::string shiftUpKey;
  std::string shiftUpButton;
};

} // namespace orvo
