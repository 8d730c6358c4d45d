#pragma once

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gamepad.h>

#include <map>

namespace orvo::wsi {

// Keeps every connected game controller open, so that its button and stick events arrive: pads
// present at start-up and pads plugged in later alike. Closes them when they are removed.
class SDLGamepads {
public:
  SDLGamepads() = default;
  ~SDLGamepads();
  SDLGamepads(const SDLGamepads&) = delete;
  SDLGamepads& operator=(const SDLGamepads&) = delete;

  // Opens or closes a pad on SDL_EVENT_GAMEPAD_ADDED / SDL_EVENT_GAMEPAD_REMOVED.
  void onEvent(const SDL_Event& event);
  size_t openCount() const { return open.size(); }

private:
  std::map<SDL_JoystickID, SDL_Gamepad*> open;
};

} // namespace orvo::wsi
