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
  // The driver takes the car from another at speed (the autopilot): the pedals keep the values
  // they had until the driver's own pedal changes them; the steering is the driver's at once, and
  // with no steering input held the wheel comes back to the centre.
  void handOver();
  // Everything let go at once, keys, pedals and steering, as when the window loses the keyboard
  // and would not hear the keys' release.
  void releaseAll();
  // The wheel straight ahead at once (the car put back on the grid); a held steering key turns it
  // again from there.
  void centreSteering() { current.steering = 0.0f; }
  // Whether the event is one of the driver's own: a pedal, steering or shift key pressed now, or a
  // game controller's button. Commands (pause, views, the overlay) are not.
  static bool isDrivingInput(const SDL_Event& event);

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
  // Pedal values kept from a hand-over that the driver has not touched yet.
  bool keptPedals = false;
};

} // namespace orvo
