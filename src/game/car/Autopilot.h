#pragma once

#include "game/level/Circuit.h"

#include <SDL3/SDL_gamepad.h>

#include <cstddef>
#include <vector>

namespace orvo {

class RaceCar;

// Where the autopilot deliberately leaves the line: between two distances along the lap it aims
// far ahead, so it drives straight across the inside of the corner there.
struct CornerCut {
  float fromDistance = -1.0f;
  float toDistance = -1.0f;
  float lookahead = 100.0f;
};

// A driver for the real car: reads the car's pose and speed like a player watching the road and
// the speedometer, and drives it round the circuit's driving line with a gamepad, sending the same
// stick, trigger and button events a pad would. Steering follows the line by pure pursuit; the
// speed follows the line's target speeds, which respect the car's yaw limit and braking.
class Autopilot {
public:
  Autopilot(RaceCar& car, const level::Circuit& circuit, CornerCut cut = {});

  // Decides this frame's inputs and sends those that changed to the car as events.
  void drive(float deltaSeconds);

  // Distance along the line since the start, growing past the lap length on later laps.
  float distanceDriven() const;
  float targetSpeedKmh() const { return lastTargetKmh; }
  int gearChanges() const { return shifts; }

private:
  void followLine();
  float lookaheadDistance(float speed) const;
  void steer(float speed, float lookahead);
  void controlSpeed(float speed);
  void chooseGear(float deltaSeconds);
  void sendAxis(SDL_GamepadAxis axis, float value);
  void pressButton(SDL_GamepadButton button);

  RaceCar& car;
  const level::Circuit& circuit;
  std::vector<level::DrivingLinePoint> line;
  CornerCut cut;
  size_t nearest = 0;
  int laps = 0;
  float lastTargetKmh = 0.0f;
  float sinceShift = 1.0f;
  int shifts = 0;
  // Last values sent, so only changes are sent (a pad reports motion, not state).
  float sentSteering = 2.0f;
  float sentThrottle = 2.0f;
  float sentBrake = 2.0f;
};

} // namespace orvo
