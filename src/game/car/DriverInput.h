#pragma once

#include "CarControls.h"
#include "game/controls/Controls.h"

#include <SDL3/SDL_events.h>

#include <optional>

namespace orvo {

// The driver's keys and gamepad mapped onto the car's controls through the player's bindings. A key
// (or a button bound to a pedal or to steering) is a held flag that the controls follow over time
// (the keyboard drives after any key press); the stick and triggers set the controls at once (the
// gamepad drives after any other button or any travel out of the dead zone).
class DriverInput {
public:
  // Trigger travel below this counts as released; the stick's dead zone is the player's.
  static constexpr float kDeadZone = 0.05f;
  // Events from this pad are read with the default bindings and feel whatever the player set: the
  // autopilot drives through it. SDL numbers real devices from 1.
  static constexpr SDL_JoystickID kFactoryPad = 0;
  // A stick or trigger's full travel in an event's value.
  static constexpr float kAxisScale = 32767.0f;
  // A gear change the driver asked for; the car makes it.
  enum class Shift { None, Up, Down };

  Shift onEvent(const SDL_Event& event);
  // One step of the held keys' effect on the controls; in gamepad mode the pad's values stand.
  void update(float deltaSeconds);
  // Whether the event works the car's pedals, wheel or gears through the player's controls: a key
  // or button bound to one of them, or a trigger or the stick out of its dead zone.
  bool isDriving(const SDL_Event& event) const;
  // The driver takes the car from another at speed (the autopilot): the pedals keep the values they
  // had until the driver's own pedal input changes them; the wheel is let go to the centre, so the
  // car goes where the driver steers.
  void handOver();
  // The wheel straight at once (the car back on the grid); a key or the stick still held turns it
  // again from there.
  void centreSteering() { current.steering = 0.0f; }
  // Nothing stays pressed: keys, buttons, triggers and stick all let go (the window lost the
  // keyboard, so their releases would never come).
  void release();

  void setControls(const Controls& chosen) { player = chosen; }
  // One step of keyboard steering from `steering` with the left and right keys as given.
  static float keySteering(float steering, bool left, bool right, const SteeringFeel& feel, float deltaSeconds);
  const CarControls& controls() const { return current; }
  bool isKeyThrottle() const { return keyThrottle; }
  bool isKeyBrake() const { return keyBrake; }
  bool isKeySteerRight() const { return keySteerRight; }
  bool isKeySteerLeft() const { return keySteerLeft; }
  bool isKeyboardDriving() const { return keyboardDriving; }

private:
  void letGoOfKeys();
  // A key or button bound to a driving action, pressed or let go.
  Shift onDriving(std::optional<ControlAction> action, bool down, bool repeat);
  Shift onButton(const SDL_GamepadButtonEvent& button);
  void onGamepadAxis(const SDL_GamepadAxisEvent& motion);
  const Controls& controlsOf(SDL_JoystickID pad) const { return pad == kFactoryPad ? factory : player; }
  void applyKeyboardInputs(float deltaSeconds);

  Controls player;
  const Controls factory;
  CarControls current;
  bool keyThrottle = false;
  bool keyBrake = false;
  bool keySteerRight = false;
  bool keySteerLeft = false;
  // True: the held keys drive; false: the last gamepad values stand.
  bool keyboardDriving = false;
  // The pedals kept from a hand-over that the driver has not touched yet.
  bool keptPedals = false;
};

} // namespace orvo
