#pragma once

#include "game/car/DriverInput.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gamepad.h>

namespace orvo::test {

// A controller's stick or trigger at `travel` of its reach (-1 to 1), as SDL reports it.
inline SDL_Event padAxis(SDL_GamepadAxis axis, float travel, SDL_JoystickID pad) {
  SDL_Event event{};
  event.gaxis.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
  event.gaxis.which = pad;
  event.gaxis.axis = static_cast<Uint8>(axis);
  event.gaxis.value = static_cast<Sint16>(travel * DriverInput::kAxisScale);
  return event;
}

// The left stick, which steers.
inline SDL_Event stick(float travel, SDL_JoystickID pad) {
  return padAxis(SDL_GAMEPAD_AXIS_LEFTX, travel, pad);
}

inline SDL_Event padButton(SDL_GamepadButton pressed, bool down, SDL_JoystickID pad) {
  SDL_Event event{};
  event.gbutton.type = down ? SDL_EVENT_GAMEPAD_BUTTON_DOWN : SDL_EVENT_GAMEPAD_BUTTON_UP;
  event.gbutton.which = pad;
  event.gbutton.button = static_cast<Uint8>(pressed);
  event.gbutton.down = down;
  return event;
}

} // namespace orvo::test
