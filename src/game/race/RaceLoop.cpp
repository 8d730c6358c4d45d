#include "RaceLoop.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// A frame a rounding error short of a whole number of steps still pays for them all: frames of
// 1/60 s must run two steps each, not one and three by turns.
constexpr double kRoundingSlack = 1e-4;

} // namespace

RaceLoop::RaceLoop(Race& raced) : race(raced) {}

int RaceLoop::advance(float frameSeconds) {
  constexpr double step = kStepSeconds;
  carried += frameSeconds;
  const double due = std::floor(carried / step + kRoundingSlack);
  const int steps = static_cast<int>(std::min(due, static_cast<double>(kMostStepsPerFrame)));
  carried = due > steps ? 0.0 : std::max(carried - steps * step, 0.0);
  for (int i = 0; i < steps; ++i) {
    if (driver)
      driver(kStepSeconds);
    const ContactReport contacts = race.step(kStepSeconds);
    for (const StepListener& listener : listeners)
      listener(kStepSeconds, contacts);
  }
  return steps;
}

} // namespace orvo
