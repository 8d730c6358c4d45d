/*
 * Turns key and gamepad events into held flags, pedal values and steering, and hands gear changes
 * back to the caller as a return value. Stick and trigger events write the controls directly,
 * while held keys act on them in update, and then only while keyboardDriving is set. The
 * kept-pedals flag holds a hand-over's pedal values against that update until a pedal input
 * arrives. The class thus needs update once a step, after that step's events.
 */
#include "DriverInput.h"

#include <algorithm>

namespace orvo {

namespace {

// Applied only when no steering key is held, so a short press starting from the centre is not
// cancelled while it builds up.
constexpr float kSteerSnap = 0.1f;

} // namespace

DriverInput::Shift DriverInput::onEvent(const SDL_Event& event) {
  switch (event.type) {
  case SDL_EVENT_KEY_DOWN:
  case SDL_EVENT_KEY_UP:
    // Only a press takes over from the gamepad; a release still has to be passed on to clear its
    // held flag.
    if (event.type == SDL_EVENT_KEY_DOWN)
      keyboardDriving = true;
    return onDriving(player.bindings.actionOfKey(event.key.scancode), event.type == SDL_EVENT_KEY_DOWN,
                     event.key.repeat);
  case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
  case SDL_EVENT_GAMEPAD_BUTTON_UP:
    return onButton(event.gbutton);
  case SDL_EVENT_GAMEPAD_AXIS_MOTION:
    onGamepadAxis(event.gaxis);
    return Shift::None;
  default:
    return Shift::None;
  }
}

DriverInput::Shift DriverInput::onButton(const SDL_GamepadButtonEvent& button) {
  const std::optional<ControlAction> action =
      controlsOf(button.which).bindings.actionOfButton(static_cast<SDL_GamepadButton>(button.button));
  // An unbound button matches none of these, so pressing it selects gamepad driving, as a shift
  // button does.
  const bool held = action == ControlAction::Throttle || action == ControlAction::Brake ||
                    action == ControlAction::SteerLeft || action == ControlAction::SteerRight;
  // A button standing in for a pedal or a steering key drives as that key does.
  if (button.down)
    keyboardDriving = held;
  return onDriving(action, button.down, false);
}

DriverInput::Shift DriverInput::onDriving(std::optional<ControlAction> action, bool down, bool repeat) {
  if (!action)
    return Shift::None;
  switch (*action) {
  case ControlAction::Throttle:
    keyThrottle = down;
    // One touch of either pedal, pressed or released, ends the hold on both: a throttle key also
    // drops a kept brake, because applyKeyboardInputs then reads both flags.
    keptPedals = false;
    break;
  case ControlAction::Brake:
    keyBrake = down;
    keptPedals = false;
    break;
  case ControlAction::SteerRight:
    keySteerRight = down;
    break;
  case ControlAction::SteerLeft:
    keySteerLeft = down;
    break;
  case ControlAction::ShiftUp:
    // A held key sends repeated down events, which would otherwise run through several gears.
    if (down && !repeat)
      return Shift::Up;
    break;
  case ControlAction::ShiftDown:
    if (down && !repeat)
      return Shift::Down;
    break;
  default:
    break;
  }
  return Shift::None;
}

void DriverInput::onGamepadAxis(const SDL_GamepadAxisEvent& motion) {
  const float value = static_cast<float>(motion.value) / kAxisScale;
  float& steering = current.steering;
  switch (motion.axis) {
  case SDL_GAMEPAD_AXIS_LEFTX:
    // Stick to the left is positive steering. The most negative raw value would overshoot full
    // lock by a hair, hence the clamp.
    steering = controlsOf(motion.which).feel.stickSteering(std::clamp(-value, -1.0f, 1.0f));
    // The flags mirror the stick so the held-direction getters report it as they do a key.
    keySteerLeft = steering > 0.0f;
    keySteerRight = steering < 0.0f;
    // A stick event that reads as zero does not take driving away from the keyboard.
    if (steering != 0.0f)
      keyboardDriving = false;
    break;
  case SDL_GAMEPAD_AXIS_RIGHT_TRIGGER:
  case SDL_GAMEPAD_AXIS_LEFT_TRIGGER: {
    const bool isThrottle = motion.axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
    float& pedal = isThrottle ? current.throttle : current.brake;
    keptPedals = false;
    bool& pressed = isThrottle ? keyThrottle : keyBrake;
    pedal = std::clamp(value, 0.0f, 1.0f);
    // Raw 1638 gives just under 0.05 and counts as released, 1639 as pressed. Travel past the dead
    // zone is not rescaled, so the pedal starts at about 0.05 rather than 0.
    if (pedal < kDeadZone) {
      pedal = 0.0f;
      pressed = false;
    } else {
      pressed = true;
      keyboardDriving = false;
    }
    break;
  }
  default:
    break;
  }
}

void DriverInput::update(float deltaSeconds) {
  // Skipped for the gamepad, since the on-or-off flags would overwrite a half-pressed trigger with
  // 1.
  if (keyboardDriving)
    applyKeyboardInputs(deltaSeconds);
}

void DriverInput::applyKeyboardInputs(float deltaSeconds) {
  if (!keptPedals) {
    current.throttle = keyThrottle ? 1.0f : 0.0f;
    current.brake = keyBrake ? 1.0f : 0.0f;
  }
  current.steering = keySteering(current.steering, keySteerLeft, keySteerRight, player.feel, deltaSeconds);
}

// With both keys held the two changes cancel, except near full left: there the left step is
// clamped at 1 first, so the right step still moves the steering back.
float DriverInput::keySteering(float steering, bool left, bool right, const SteeringFeel& feel, float deltaSeconds) {
  if (left)
    steering = std::min(steering + feel.keySpeed * deltaSeconds, 1.0f);
  if (right)
    steering = std::max(steering - feel.keySpeed * deltaSeconds, -1.0f);
  if (left || right)
    return steering;
  // Towards the centre and no further: a long step that went past it would swing the wheel to the
  // other side, and the next one back, for ever.
  const float back = feel.returnSpeed * deltaSeconds;
  steering = steering < 0.0f ? std::min(steering + back, 0.0f) : std::max(steering - back, 0.0f);
  // The last tenth is jumped: 0.15 with a return of 0.08 gives 0.07, which becomes 0 in the same
  // step.
  if (steering > -kSteerSnap && steering < kSteerSnap)
    steering = 0.0f;
  return steering;
}

// Leaves the control values alone, so handOver can keep the pedals while release clears them
// itself.
void DriverInput::letGoOfKeys() {
  keySteerLeft = false;
  keySteerRight = false;
  keyThrottle = false;
  keyBrake = false;
}

void DriverInput::handOver() {
  // The held flags are the other driver's stick and pedals, not the driver's keys.
  letGoOfKeys();
  // Needed because the flags are now clear: without it the next keyboard update would set both
  // pedals to 0.
  keptPedals = true;
  current.steering = 0.0f;
}

void DriverInput::release() {
  letGoOfKeys();
  keptPedals = false;
  // Clears the values as well, as in gamepad mode no update would bring them back to 0. Which
  // device drives stays unchanged.
  current = {};
}

// Changes no state, and ignores key and button releases, which return false.
bool DriverInput::isDriving(const SDL_Event& event) const {
  const auto drives = [](std::optional<ControlAction> action) { return action && isDrivingAction(*action); };
  switch (event.type) {
  case SDL_EVENT_KEY_DOWN:
    return drives(player.bindings.actionOfKey(event.key.scancode));
  case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    return drives(
        controlsOf(event.gbutton.which).bindings.actionOfButton(static_cast<SDL_GamepadButton>(event.gbutton.button)));
  case SDL_EVENT_GAMEPAD_AXIS_MOTION: {
    const float value = static_cast<float>(event.gaxis.value) / kAxisScale;
    switch (event.gaxis.axis) {
    case SDL_GAMEPAD_AXIS_LEFTX:
      return controlsOf(event.gaxis.which).feel.stickSteering(std::clamp(value, -1.0f, 1.0f)) != 0.0f;
    case SDL_GAMEPAD_AXIS_RIGHT_TRIGGER:
    case SDL_GAMEPAD_AXIS_LEFT_TRIGGER:
      return value >= kDeadZone;
    default:
      return false;
    }
  }
  default:
    return false;
  }
}

} // namespace orvo
