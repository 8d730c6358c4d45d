/*
 * Holds the fixed table of actions a player can trigger, with their names, texts and default keys
 * and buttons. The table is built once, on first use, and read by reference afterwards. An action
 * finds its row by position and a name finds it by search, while Bindings walks the rows to fill
 * its defaults and to look up who holds an input. Row order therefore matters twice: for indexing,
 * and for which holder is found first.
 */
#include "ControlAction.h"

#include "framework/DefaultKeys.h"

#include <algorithm>

namespace orvo {

namespace {

// One array per distinct key list, living as long as the program. The table's rows refer to these
// arrays through spans, so a temporary array here would leave them dangling.
template <SDL_Scancode... Codes> constexpr std::array<SDL_Scancode, sizeof...(Codes)> kKeys{Codes...};
template <SDL_GamepadButton... Buttons>
constexpr std::array<SDL_GamepadButton, sizeof...(Buttons)> kButtons{Buttons...};

// Camera moves take their keys from the framework's defaults and have no default button. The false
// marks them as taking none, so Bindings::rebind() turns a button away.
ControlActionInfo cameraMove(ControlAction action, std::string_view name, std::string_view label,
                             std::string_view description, CameraMove move) {
  return {action, name, label, description, defaultCameraMoveKeys(move), {}, false};
}

// Rows must stand in the order of ControlAction's values, because controlAction() uses the value
// as the index. A row left out in the middle would shift the later ones, so their actions would
// get a neighbour's name and keys.
std::array<ControlActionInfo, kControlActionCount> makeTable() {
  using enum ControlAction;
  return {{
      {Throttle, "throttle", "THROTTLE", "throttle", kKeys<SDL_SCANCODE_W>, {}, true, "right trigger"},
      {Brake, "brake", "BRAKE", "brake", kKeys<SDL_SCANCODE_S>, {}, true, "left trigger"},
      {SteerLeft, "steer_left", "STEER LEFT", "steer left", kKeys<SDL_SCANCODE_A>, {}, true, "left stick"},
      {SteerRight, "steer_right", "STEER RIGHT", "steer right", kKeys<SDL_SCANCODE_D>, {}, true, "left stick"},
      {ShiftUp, "shift_up", "SHIFT UP", "shift up (neutral, 1 to 6)", kKeys<SDL_SCANCODE_UP>,
       kButtons<SDL_GAMEPAD_BUTTON_SOUTH>},
      {ShiftDown, "shift_down", "SHIFT DOWN", "shift down (a downshift at too high a speed destroys the engine)",
       kKeys<SDL_SCANCODE_DOWN>, kButtons<SDL_GAMEPAD_BUTTON_EAST>},
      {Reset,
       "reset",
       "RESET TO GRID",
       "put the car back on the grid, its wheel straight (repairs the engine; speed and gear stay)",
       kKeys<SDL_SCANCODE_R>,
       {}},
      {QuickRestart, "quick_restart", "QUICK RESTART",
       "restart the lap: the car at rest on the grid in first gear, fresh tyres, engine repaired, clock reset",
       kKeys<SDL_SCANCODE_BACKSPACE>, kButtons<SDL_GAMEPAD_BUTTON_BACK>},
      {LapClock,
       "lap_clock",
       "LAP CLOCK",
       "start or stop the lap clock by hand (a time over a whole lap's length can set the record)",
       kKeys<SDL_SCANCODE_T>,
       {}},
      {Mute, "mute", "MUTE", "sound off or back on (mute)", kKeys<SDL_SCANCODE_M>, {}},
      {Pause,
       "pause",
       "PAUSE",
       "pause and show the pause menu (full screen, camera view, controls, quit)",
       kKeys<SDL_SCANCODE_ESCAPE>,
       {}},
      {Overlay,
       "overlay",
       "OVERLAY",
       "show or hide the overlay and every on-screen panel",
       kDefaultOverlayKeys,
       {},
       false},
      {DebugView,
       "debug_view",
       "DEBUG RENDERER",
       "debug renderer on or off (draws every object plainly; its window picks object colours, normals or "
       "texture coordinates)",
       kDefaultDebugViewKeys,
       {},
       false},
      {Wireframe, "wireframe", "WIRE-FRAME", "wire-frame mountains on or off", kKeys<SDL_SCANCODE_F3>, {}},
      {Culling, "culling", "CULLING", "frustum culling on or off", kKeys<SDL_SCANCODE_F8>, {}},
      {Camera,
       "camera",
       "FREE CAMERA",
       "switch between the follow camera and the free debug camera (it starts behind and above the car, looking "
       "at it)",
       kKeys<SDL_SCANCODE_F4>,
       {}},
      cameraMove(CameraForward, "camera_forward", "CAMERA FORWARD", "free camera: forward at 20 m a second",
                 CameraMove::Forward),
      cameraMove(CameraBack, "camera_back", "CAMERA BACK", "free camera: back", CameraMove::Back),
      cameraMove(CameraLeft, "camera_left", "CAMERA LEFT", "free camera: left", CameraMove::Left),
      cameraMove(CameraRight, "camera_right", "CAMERA RIGHT", "free camera: right", CameraMove::Right),
      cameraMove(CameraUp, "camera_up", "CAMERA UP", "free camera: up", CameraMove::Up),
      cameraMove(CameraDown, "camera_down", "CAMERA DOWN", "free camera: down", CameraMove::Down),
      cameraMove(CameraFaster, "camera_faster", "CAMERA FASTER", "free camera: three times the speed while held",
                 CameraMove::Faster),
  }};
}

} // namespace

// Built on the first call, so it is ready even for a Bindings constructed before main() starts.
// The returned reference stays valid for the rest of the run.
const std::array<ControlActionInfo, kControlActionCount>& controlActions() {
  static const std::array<ControlActionInfo, kControlActionCount> table = makeTable();
  return table;
}

const ControlActionInfo& controlAction(ControlAction action) {
  return controlActions()[static_cast<std::size_t>(action)];
}

// Matches the exact, case-sensitive name and not the label: "steer_left" is found, "STEER LEFT"
// gives nullopt.
std::optional<ControlAction> controlActionNamed(std::string_view name) {
  const auto& table = controlActions();
  const auto found = std::ranges::find(table, name, &ControlActionInfo::name);
  if (found == table.end())
    return std::nullopt;
  return found->action;
}

// An action added later counts as non-driving until it is listed here. Reset and QuickRestart are
// not in the list, although they act on the car.
bool isDrivingAction(ControlAction action) {
  using enum ControlAction;
  return action == Throttle || action == Brake || action == SteerLeft || action == SteerRight || action == ShiftUp ||
         action == ShiftDown;
}

} // namespace orvo
