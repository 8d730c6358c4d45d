/*
 * Classifies SDL events by their type, the interface's capture flags and the key-repeat flag,
 * keeping no state between calls.
 */
#include "InputRouting.h"

namespace orvo {

bool reachesLayers(const SDL_Event& event, UiCapture capture) {
  switch (event.type) {
  case SDL_EVENT_KEY_UP:
  case SDL_EVENT_MOUSE_BUTTON_UP:
    return true;
  case SDL_EVENT_KEY_DOWN:
  case SDL_EVENT_TEXT_INPUT:
  case SDL_EVENT_TEXT_EDITING:
    return !capture.keyboard;
  case SDL_EVENT_MOUSE_MOTION:
  case SDL_EVENT_MOUSE_BUTTON_DOWN:
  case SDL_EVENT_MOUSE_WHEEL:
    return !capture.mouse;
  // Window, controller and other remaining events belong to neither capture flag, so they pass
  // regardless.
  default:
    return true;
  }
}

bool isFreshKeyDown(const SDL_Event& event) {
  return event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat;
}

bool losesInput(const SDL_Event& event) {
  return event.type == SDL_EVENT_WINDOW_FOCUS_LOST || event.type == SDL_EVENT_WINDOW_MINIMIZED;
}

} // namespace orvo
