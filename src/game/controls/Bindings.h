#pragma once

#include "ControlAction.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace orvo {

// A key or a controller button, whichever the player pressed.
struct ControlInput {
  enum class Device { Key, Button };
  Device device = Device::Key;
  SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
  SDL_GamepadButton button = SDL_GAMEPAD_BUTTON_INVALID;

  static ControlInput ofKey(SDL_Scancode code) { return {.device = Device::Key, .key = code}; }
  static ControlInput ofButton(SDL_GamepadButton pressed) { return {.device = Device::Button, .button = pressed}; }
  bool operator==(const ControlInput&) const = default;
};

// The keys and controller buttons of every action. No key and no button belongs to two actions:
// the only way to give one to another action is a swap (rebind), which hands the losing action the
// keys the winner had.
class Bindings {
public:
  // Today's keys and buttons.
  Bindings();

  std::span<const SDL_Scancode> keys(ControlAction action) const { return of(action).keys; }
  std::span<const SDL_GamepadButton> buttons(ControlAction action) const { return of(action).buttons; }
  std::optional<ControlAction> actionOfKey(SDL_Scancode key) const;
  std::optional<ControlAction> actionOfButton(SDL_GamepadButton button) const;
  std::optional<ControlAction> actionOf(const ControlInput& input) const;
  bool isDefault(ControlAction action) const;

  // Gives `input` to `action` alone, replacing what that action had from the same device. Where
  // another action held it, that one loses it and takes over what `action` gave up. Returns the
  // action that lost the input, if any. A button for an action that takes none changes nothing.
  std::optional<ControlAction> rebind(ControlAction action, const ControlInput& input);
  // Sets the action's keys or buttons outright (config.ini); the caller keeps them unique.
  void setKeys(ControlAction action, std::vector<SDL_Scancode> keys) { of(action).keys = std::move(keys); }
  void setButtons(ControlAction action, std::vector<SDL_GamepadButton> buttons) {
    of(action).buttons = std::move(buttons);
  }
  void restoreDefault(ControlAction action);
  void restoreDefault(ControlAction action, ControlInput::Device device);

  bool operator==(const Bindings&) const = default;

private:
  struct Inputs {
    std::vector<SDL_Scancode> keys;
    std::vector<SDL_GamepadButton> buttons;
    bool operator==(const Inputs&) const = default;
  };
  Inputs& of(ControlAction action) { return actions[static_cast<std::size_t>(action)]; }
  const Inputs& of(ControlAction action) const { return actions[static_cast<std::size_t>(action)]; }

  std::array<Inputs, kControlActionCount> actions;
};

} // namespace orvo
