/*
 * Keeps a list of keys and a list of buttons for each action, and answers both ways: from action
 * to inputs, and from input to action by searching the action table in order. Defaults are copied
 * from that table. rebind() joins the two: it finds the input's present holder, gives the input to
 * the new action and passes that action's old inputs to the loser.
 */
#include "Bindings.h"

#include <algorithm>
#include <utility>

namespace orvo {

namespace {

template <class T> std::vector<T> listOf(std::span<const T> items) {
  return {items.begin(), items.end()};
}

// Moves `lost` out of `from` and appends what the winner gave up, without repeats.
template <class T> void handOver(std::vector<T>& from, T lost, const std::vector<T>& givenUp) {
  std::erase(from, lost);
  // Skipping `lost` keeps the input from coming back to the action that has just lost it.
  for (T item : givenUp)
    if (item != lost && !std::ranges::contains(from, item))
      from.push_back(item);
}

} // namespace

Bindings::Bindings() {
  for (const ControlActionInfo& info : controlActions())
    restoreDefault(info.action);
}

void Bindings::restoreDefault(ControlAction action) {
  const ControlActionInfo& info = controlAction(action);
  of(action) = {listOf(info.defaultKeys), listOf(info.defaultButtons)};
}

void Bindings::restoreDefault(ControlAction action, ControlInput::Device device) {
  const ControlActionInfo& info = controlAction(action);
  if (device == ControlInput::Device::Key)
    of(action).keys = listOf(info.defaultKeys);
  else
    of(action).buttons = listOf(info.defaultButtons);
}

// Order counts too: the same keys listed in another order do not pass as the default.
bool Bindings::isDefault(ControlAction action) const {
  const ControlActionInfo& info = controlAction(action);
  return std::ranges::equal(keys(action), info.defaultKeys) && std::ranges::equal(buttons(action), info.defaultButtons);
}

std::optional<ControlAction> Bindings::actionOfKey(SDL_Scancode key) const {
  for (const ControlActionInfo& info : controlActions())
    if (std::ranges::contains(keys(info.action), key))
      return info.action;
  return std::nullopt;
}

std::optional<ControlAction> Bindings::actionOfButton(SDL_GamepadButton button) const {
  for (const ControlActionInfo& info : controlActions())
    if (std::ranges::contains(buttons(info.action), button))
      return info.action;
  return std::nullopt;
}

std::optional<ControlAction> Bindings::actionOf(const ControlInput& input) const {
  return input.device == ControlInput::Device::Key ? actionOfKey(input.key) : actionOfButton(input.button);
}

std::optional<ControlAction> Bindings::rebind(ControlAction action, const ControlInput& input) {
  if (input.device == ControlInput::Device::Button && !controlAction(action).takesButtons)
    return std::nullopt;
  const std::optional<ControlAction> holder = actionOf(input);
  // Rebinding to an input the action already holds has no loser, but still drops its other inputs
  // from that device.
  const std::optional<ControlAction> loser = holder == action ? std::nullopt : holder;
  Inputs& winner = of(action);
  if (input.device == ControlInput::Device::Key) {
    // The old list is taken out as the new one goes in. With throttle on W and brake on S,
    // rebinding throttle to S gives up W, which brake receives in place of S.
    const std::vector<SDL_Scancode> givenUp = std::exchange(winner.keys, {input.key});
    if (loser)
      handOver(of(*loser).keys, input.key, givenUp);
  } else {
    const std::vector<SDL_GamepadButton> givenUp = std::exchange(winner.buttons, {input.button});
    if (loser)
      handOver(of(*loser).buttons, input.button, givenUp);
  }
  return loser;
}

} // namespace orvo
