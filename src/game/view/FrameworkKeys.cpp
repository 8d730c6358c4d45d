/*
 * Carries the key bindings from the game to the framework and turns input events into the actions
 * bound to them. The framework has to be given its keys, while an event is looked up in the
 * bindings as it arrives.
 */
#include "FrameworkKeys.h"

#include "framework/Application.h"
#include "framework/DebugCamera.h"
#include "framework/InputRouting.h"

#include <utility>
#include <vector>

namespace orvo {

namespace {

std::vector<SDL_Scancode> keysOf(const Bindings& bindings, ControlAction action) {
  const std::span<const SDL_Scancode> keys = bindings.keys(action);
  return {keys.begin(), keys.end()};
}

} // namespace

// The key lists handed over are copies, so a changed binding reaches the framework only when this
// runs again.
void applyFrameworkKeys(const Bindings& bindings, Application& application, DebugCamera& camera) {
  application.setOverlayKeys(keysOf(bindings, ControlAction::Overlay));
  application.setDebugViewKeys(keysOf(bindings, ControlAction::DebugView));
  constexpr std::pair<ControlAction, CameraMove> kMoves[] = {
      {ControlAction::CameraForward, CameraMove::Forward}, {ControlAction::CameraBack, CameraMove::Back},
      {ControlAction::CameraLeft, CameraMove::Left},       {ControlAction::CameraRight, CameraMove::Right},
      {ControlAction::CameraUp, CameraMove::Up},           {ControlAction::CameraDown, CameraMove::Down},
      {ControlAction::CameraFaster, CameraMove::Faster}};
  for (const auto& [action, move] : kMoves)
    camera.setMoveKeys(move, keysOf(bindings, action));
}

std::optional<ControlAction> pressedAction(const SDL_Event& event, const Bindings& bindings) {
  if (isFreshKeyDown(event))
    return bindings.actionOfKey(event.key.scancode);
  // SDL keeps the button as a plain byte in the event, hence the cast to its enum.
  if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN)
    return bindings.actionOfButton(static_cast<SDL_GamepadButton>(event.gbutton.button));
  return std::nullopt;
}

} // namespace orvo
