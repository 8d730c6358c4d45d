/*
 * Keeps a map of open gamepad handles by joystick id, filled and emptied by SDL's hot-plug events;
 * the destructor closes what is left.
 */
#include "SDLGamepads.h"

#include <spdlog/spdlog.h>

namespace orvo::wsi {

SDLGamepads::~SDLGamepads() {
  for (const auto& [id, gamepad] : open)
    SDL_CloseGamepad(gamepad);
}

void SDLGamepads::onEvent(const SDL_Event& event) {
  // A repeated add for an open pad is skipped: SDL counts opens, so the single close on removal
  // would not release it.
  if (event.type == SDL_EVENT_GAMEPAD_ADDED && !open.contains(event.gdevice.which)) {
    if (SDL_Gamepad* gamepad = SDL_OpenGamepad(event.gdevice.which)) {
      open.emplace(event.gdevice.which, gamepad);
      spdlog::info("Gamepad connected: {}", SDL_GetGamepadName(gamepad) ? SDL_GetGamepadName(gamepad) : "unnamed");
    } else {
      spdlog::warn("Gamepad {} could not be opened: {}", event.gdevice.which, SDL_GetError());
    }
  } else if (event.type == SDL_EVENT_GAMEPAD_REMOVED) {
    // A pad that failed to open has no entry, so its removal does nothing.
    if (const auto found = open.find(event.gdevice.which); found != open.end()) {
      SDL_CloseGamepad(found->second);
      open.erase(found);
      spdlog::info("Gamepad disconnected");
    }
  }
}

} // namespace orvo::wsi
