#pragma once

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keyboard.h>

namespace orvo::test {

// A key event as SDL reports it, addressed to the window `windowID`; 0 suits code that reads the
// event directly rather than through a window's queue.
inline SDL_Event keyEvent(SDL_EventType type, SDL_Scancode scancode, bool repeat = false, SDL_WindowID windowID = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = windowID;
  event.key.scancode = scancode;
  event.key.key = SDL_GetKeyFromScancode(scancode, SDL_KMOD_NONE, false);
  event.key.down = type == SDL_EVENT_KEY_DOWN;
  event.key.repeat = repeat;
  return event;
}

} // namespace orvo::test
