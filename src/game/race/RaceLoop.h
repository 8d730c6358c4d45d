#pragma once

#include "Race.h"

#include <functional>
#include <vector>

namespace orvo {

// Runs the race at a fixed step of its own, as many steps as each frame's real time pays for, so
// that a lap drives the same at 6 and at 144 frames a second and the lap clock keeps to real time.
// What a frame leaves over waits for the next one. A stalled frame (a debugger, a dragged window)
// advances the race by kMostStepsPerFrame steps at most and the rest of its time is dropped, so
// the game goes on at once instead of freezing to catch up. What is drawn is the last step's state.
class RaceLoop {
public:
  static constexpr float kStepSeconds = 1.0f / 120.0f;
  static constexpr int kMostStepsPerFrame = 30;

  // Before a step: decides its inputs from the car's state.
  using Driver = std::function<void(float stepSeconds)>;
  // After a step: what it found.
  using StepListener = std::function<void(float stepSeconds, const ContactReport& contacts)>;

  explicit RaceLoop(Race& race);

  // A driver that acts every step (the autopilot); none lets the player's inputs stand.
  void setDriver(Driver newDriver) { driver = std::move(newDriver); }
  // Anything that follows the race step by step (telemetry, say) hears of every step.
  void addStepListener(StepListener listener) { listeners.push_back(std::move(listener)); }

  // Runs the steps that the frame's real time pays for and returns how many ran.
  int advance(float frameSeconds);
  // Real time not stepped yet: less than one step.
  float getCarriedSeconds() const { return static_cast<float>(carried); }

private:
  Race& race;
  Driver driver;
  std::vector<StepListener> listeners;
  double carried = 0.0;
};

} // namespace orvo
