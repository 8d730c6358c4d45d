#pragma once

#include "framework/ApplicationSpec.h"
#include "framework/DeviceExtensions.h"

#include <SDL3/SDL.h>

#include <string_view>

namespace orvo::test {

// A small window on whatever video driver the test runs with (offscreen in the suite) and the
// device extensions the game asks for. The title is kept as a view: pass a literal.
inline ApplicationSpec offscreenSpec(std::string_view title = "orvo-scripted") {
  ApplicationSpec spec;
  spec.width = 640;
  spec.height = 360;
  spec.title = title;
  spec.configureExtensions = requestDeviceExtensions;
  return spec;
}

// Ends the application's loop at the next wait for events.
inline void pushQuit() {
  SDL_Event quit{};
  quit.type = SDL_EVENT_QUIT;
  SDL_PushEvent(&quit);
}

} // namespace orvo::test
