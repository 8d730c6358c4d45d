/*
 * Computes the engine's drive factor once at construction, and clears a latched failure on repair.
 */
#include "Engine.h"

#include <cmath>

namespace orvo {

Engine::Engine() {
  // With the defaults the share is 2000 / 9000, giving a torque of about 81.5.
  const float idleShare = idleRpm / limiterRpm;
  torque = 1000.0f * std::pow(idleShare, 1.5f) * (1.0f - idleShare);
}

void Engine::repair() {
  failed = false;
  rpm = idleRpm;
}

} // namespace orvo
