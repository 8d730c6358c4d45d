#include "NeutralStartHint.h"

#include "Hud.h"
#include "game/car/Gearbox.h"

namespace orvo {

std::string NeutralStartHint::update(const CarReadout& car, float deltaSeconds) {
  const bool revvingInNeutral = car.gear == Gearbox::kNeutral && car.throttle > 0.0f && car.speedKmh < kStandingKmh;
  heldSeconds = revvingInNeutral ? heldSeconds + deltaSeconds : 0.0f;
  if (heldSeconds < kHeldSeconds)
    return {};
  return car.keyboardDriving ? "NEUTRAL: press UP for first gear" : "NEUTRAL: press SOUTH for first gear";
}

} // namespace orvo
