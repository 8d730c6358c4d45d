#pragma once

#include <SDL3/SDL_events.h>

namespace orvo {

// What the user interface wants for itself this frame (Dear ImGui's WantCaptureMouse and
// WantCaptureKeyboard).
struct UiCapture {
  bool mouse = false;
  bool keyboard = false;
};

// Whether an event goes on from the user interface to the layers and the scene. Keyboard events
// stay with the interface only while it wants the keyboard, mouse events only while it wants the
// mouse; a released key or mouse button always goes on, so that nothing stays held in the game
// because it was let go over a window of the interface.
bool reachesLayers(const SDL_Event& event, UiCapture capture);

// A key pressed now, not the keyboard's repeat of a key held down: the one-shot commands
// (pause, views, the clock) act only on these.
bool isFreshKeyDown(const SDL_Event& event);

// The window stops hearing the keyboard and the controllers (another window took the focus, or it
// was minimised): the releases of whatever is held now will never come.
bool losesInput(const SDL_Event& event);

} // namespace orvo
