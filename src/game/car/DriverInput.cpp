#include "DriverInput.h"

#include <algorithm>

namespace orvo {

namespace {

constexpr float kKeySteerRate = 2.0f;    // per second while A or D is held
constexpr float kSteerReturnRate = 4.0f; // per second once released
constexpr float kSteerSnap = 0.1f;

} // namespace

DriverInput::Shift DriverInput::onEvent(const SDL_Event& event) {
  switch (event.type) {
  case SDL_EVENT_KEY_DOWN:
  case SDL_EVENT_KEY_UP:
    return onKey(event.key);
  case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    keyboardDriving = false;
    if (event.gbutton.button == SDL_GAMEPAD_BUTTON_SOUTH)
      return Shift::Up;
    if (event.gbutton.button == SDL_GAMEPAD_BUTTON_EAST)
      return Shift::Down;
    return Shift::None;
  case SDL_EVENT_GAMEPAD_AXIS_MOTION:
    onGamepadAxis(event.gaxis);
    return Shift::None;
  default:
    return Shift::None;
  }
}

DriverInput::Shift DriverInput::onKey(const SDL_KeyboardEvent& key) {
  const bool down = key.type == SDL_EVENT_KEY_DOWN;
  if (down)
    keyboardDriving = true;
  switch (key.scancode) {
  case SDL_SCANCODE_W:
    keyThrottle = down;
    keptPedals = false;
    break;
  case SDL_SCANCODE_S:
    keyBrake = down;
    keptPedals = false;
    break;
  case SDL_SCANCODE_D:
    keySteerRight = down;
    keptSteering = false;
    break;
  case SDL_SCANCODE_A:
    keySteerLeft = down;
    keptSteering = false;
    break;
  case SDL_SCANCODE_UP:
    if (down && !key.repeat)
      return Shift::Up;
    break;
  case SDL_SCANCODE_DOWN:
    if (down && !key.repeat)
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
    keptSteering = false;
    // Stick to the left is positive steering. The most negative raw value would overshoot full
    // lock by a hair, hence the clamp.
    steering = std::clamp(-value, -1.0f, 1.0f);
    if (steering > kDeadZone) {
      keySteerLeft = true;
      keySteerRight = false;
      keyboardDriving = false;
    } else if (steering < -kDeadZone) {
      keySteerRight = true;
      keySteerLeft = false;
      keyboardDriving = false;
    } else {
      keySteerLeft = false;
      keySteerRight = false;
      steering = 0.0f;
    }
    break;
  case SDL_GAMEPAD_AXIS_RIGHT_TRIGGER:
  case SDL_GAMEPAD_AXIS_LEFT_TRIGGER: {
    const bool isThrottle = motion.axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
    float& pedal = isThrottle ? current.throttle : current.brake;
    keptPedals = false;
    bool& pressed = isThrottle ? keyThrottle : keyBrake;
    pedal = std::clamp(value, 0.0f, 1.0f);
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
  if (keyboardDriving)
    applyKeyboardInputs(deltaSeconds);
}

void DriverInput::applyKeyboardInputs(float deltaSeconds) {
  if (!keptPedals) {
    current.throttle = keyThrottle ? 1.0f : 0.0f;
    current.brake = keyBrake ? 1.0f : 0.0f;
  }
  if (keptSteering)
    return;
  float& steering = current.steering;
  if (keySteerLeft)
    steering = std::min(steering + kKeySteerRate * deltaSeconds, 1.0f);
  if (keySteerRight)
    steering = std::max(steering - kKeySteerRate * deltaSeconds, -1.0f);
  if (!keySteerLeft && !keySteerRight) {
    // Towards the centre and no further: a long step that went past it would swing the wheel to
    // the other side, and the next one back, for ever.
    const float back = kSteerReturnRate * deltaSeconds;
    steering = steering < 0.0f ? std::min(steering + back, 0.0f) : std::max(steering - back, 0.0f);
    if (steering > -kSteerSnap && steering < kSteerSnap)
      steering = 0.0f;
  }
}

void DriverInput::handOver() {
  // The held flags are the other driver's stick and pedals, not the driver's keys.
  keySteerLeft = false;
  keySteerRight = false;
  keyThrottle = false;
  keyBrake = false;
  keptSteering = true;
  keptPedals = true;
}

} // namespace orvo
