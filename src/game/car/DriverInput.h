#pragma once

#include "CarControls.h"

#include <SDL3/SDL_events.h>

namespace orvo {

// The driver's keys and gamepad mapped onto the car's controls. A key is a held flag that the
// controls follow over time (the keyboard drives after any key press); the stick and triggers set
// the controls at once (the gamepad drives after any button or any travel out of the dead zone).
class DriverInput {
public:
  // Stick and trigger travel below this counts as released.
  static constexpr float kDeadZone = 0.05f;
  // A stick or trigger's full travel in an event's value.
  static constexpr float kAxisScale = 32767.0f;
  // A gear change the driver asked for; the car makes it.
  enum class Shift { None, Up, Down };

  Shift onEvent(const SDL_Event& event);
  // One step of the held keys' effect on the controls; in gamepad mode the pad's values stand.
  void update(float deltaSeconds);
  // The driver takes the car from another at speed (the autopilot): the steering and the pedals
  // keep the values they had, each until the driver's own input for it changes it.
  void handOver();

  const CarControls& controls() const { return current; }
  bool isKeyThrottle() const { return keyThrottle; }
  bool isKeyBrake() const { return keyBrake; }
  bool isKeySteerRight() const { return keySteerRight; }
  bool isKeySteerLeft() const { return keySteerLeft; }
  bool isKeyboardDriving() const { return keyboardDriving; }

private:
  Shift onKey(const SDL_KeyboardEvent& key);
  void onGamepadAxis(const SDL_GamepadAxisEvent& motion);
  void applyKeyboardInputs(float deltaSeconds);

  CarControls current;
  bool keyThrottle = false;
  bool keyBrake = false;
  bool keySteerRight = false;
  bool keySteerLeft = false;
  // True: the held keys drive; false: the last gamepad values stand.
  bool keyboardDriving = false;
  // Values kept from a hand-over that the driver has not touched yet.
  bool keptSteering = false;
  bool keptPedals = false;
};

} // namespace orvo
