#pragma once

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace orvo {

// Everything a key or a controller button can be bound to, in the order the controls page and the
// README's keys table list them.
enum class ControlAction {
  Throttle,
  Brake,
  SteerLeft,
  SteerRight,
  ShiftUp,
  ShiftDown,
  Reset,
  QuickRestart,
  LapClock,
  Mute,
  Pause,
  Overlay,
  DebugView,
  Wireframe,
  Culling,
  Camera,
  CameraForward,
  CameraBack,
  CameraLeft,
  CameraRight,
  CameraUp,
  CameraDown,
  CameraFaster,
};

inline constexpr std::size_t kControlActionCount = static_cast<std::size_t>(ControlAction::CameraFaster) + 1;

// One action as the game knows it: the name in config.ini (key.NAME=, pad.NAME=), the page's label,
// what it does in the README's words, and today's keys and buttons.
struct ControlActionInfo {
  ControlAction action;
  std::string_view name;
  std::string_view label;
  std::string_view description;
  std::span<const SDL_Scancode> defaultKeys;
  std::span<const SDL_GamepadButton> defaultButtons;
  // The overlay, the debug renderer and the free camera's moves belong to the framework, which
  // reads only the keyboard for them.
  bool takesButtons = true;
  // The controller's stick or trigger that drives it besides any buttons ("right trigger").
  std::string_view axis = {};
};

const std::array<ControlActionInfo, kControlActionCount>& controlActions();
const ControlActionInfo& controlAction(ControlAction action);
std::optional<ControlAction> controlActionNamed(std::string_view name);
// The car's own controls: its pedals, its wheel and its gears.
bool isDrivingAction(ControlAction action);

} // namespace orvo
