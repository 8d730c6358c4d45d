/*
 * Times how long the driver revs in neutral at a standstill, then words a hint for the device in
 * use.
 */
#include "NeutralStartHint.h"

#include "Hud.h"
#include "game/car/Gearbox.h"

#include <fmt/format.h>

namespace orvo {

std::string NeutralStartHint::update(const CarReadout& car, float deltaSeconds) {
  const bool revvingInNeutral = car.gear == Gearbox::kNeutral && car.throttle > 0.0f && car.speedKmh < kStandingKmh;
  // One frame off the throttle, in gear or rolling starts the whole 0.75 s again.
  heldSeconds = revvingInNeutral ? heldSeconds + deltaSeconds : 0.0f;
  if (heldSeconds < kHeldSeconds)
    return {};
  if (car.keyboardDriving)
    return fmt::format("NEUTRAL: press {} for first gear", shiftUpKey.empty() ? "UP" : shiftUpKey);
  return fmt::format("NEUTRAL: press {} for first gear", shiftUpButton.empty() ? "SOUTH" : shiftUpButton);
}

} // namespace orvo
