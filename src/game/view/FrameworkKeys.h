#pragma once

#include "game/controls/Bindings.h"

#include <SDL3/SDL_events.h>

#include <optional>

namespace orvo {

class Application;
class DebugCamera;

// Hands the keys of the framework's own actions (the overlay, the debug renderer, the free camera's
// moves) to the framework, which reads them itself.
void applyFrameworkKeys(const Bindings& bindings, Application& application, DebugCamera& camera);

// The action a fresh key press or a controller button press asks for, if one is bound to it (a
// held key's repeats ask for nothing).
std::optional<ControlAction> pressedAction(const SDL_Event& event, const Bindings& bindings);

} // namespace orvo
