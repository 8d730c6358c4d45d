/*
 * Names inputs through SDL and runs the steps of changing one binding. listen picks the action,
 * press binds the input or offers a swap, and answerSwap settles the offer; the state decides
 * which of these calls has an effect. The bindings are passed in with each call and change only
 * through rebind.
 */
#include "Rebinding.h"

#include <fmt/format.h>

namespace orvo {

std::string inputName(const ControlInput& input) {
  const char* name = input.device == ControlInput::Device::Key ? SDL_GetScancodeName(input.key)
                                                               : SDL_GetGamepadStringForButton(input.button);
  // SDL gives an empty string for a nameless key but null for a nameless button; both become empty
  // here.
  return name != nullptr ? name : "";
}

std::string inputNames(const Bindings& bindings, ControlAction action, ControlInput::Device device) {
  std::string names;
  const auto add = [&names](const ControlInput& input) {
    names += names.empty() ? "" : ", ";
    names += inputName(input);
  };
  if (device == ControlInput::Device::Key)
    for (SDL_Scancode key : bindings.keys(action))
      add(ControlInput::ofKey(key));
  else
    for (SDL_GamepadButton button : bindings.buttons(action))
      add(ControlInput::ofButton(button));
  return names.empty() ? "-" : names;
}

void Rebinding::listen(ControlAction picked) {
  action = picked;
  state = State::Listening;
  holder.reset();
  message = fmt::format("Press a key or button for {} (Escape cancels)", controlAction(action).label);
}

void Rebinding::cancel() {
  state = State::Idle;
  holder.reset();
  message = "Cancelled: nothing changed";
}

Rebinding::Outcome Rebinding::press(const ControlInput& input, Bindings& bindings) {
  if (state == State::Idle)
    return Outcome::Ignored;
  // Checked before anything else, so Escape cannot be bound from here.
  if (input == ControlInput::ofKey(SDL_SCANCODE_ESCAPE)) {
    cancel();
    return Outcome::Cancelled;
  }
  const ControlActionInfo& info = controlAction(action);
  const std::string name = inputName(input);
  // A name is what config.ini keeps; without one the binding would not outlive the run.
  if (name.empty()) {
    // A refused press also withdraws a swap on offer: answerSwap ignores answers until a new one
    // is made.
    state = State::Listening;
    message = fmt::format("That key has no name to save: press another for {} (Escape cancels)", info.label);
    return Outcome::Refused;
  }
  if (input.device == ControlInput::Device::Button && !info.takesButtons) {
    state = State::Listening;
    message = fmt::format("{} takes keys only: press a key (Escape cancels)", info.label);
    return Outcome::Refused;
  }
  const std::optional<ControlAction> current = bindings.actionOf(input);
  // An input the action already holds is no clash and goes on to rebind.
  if (current && *current != action) {
    state = State::OfferingSwap;
    offered = input;
    holder = current;
    message = fmt::format("{} is {}'s. Swap? {} would take {}", name, controlAction(*current).label,
                          controlAction(*current).label, inputNames(bindings, action, input.device));
    return Outcome::Offered;
  }
  bindings.rebind(action, input);
  state = State::Idle;
  message = fmt::format("{} is now {}", info.label, name);
  return Outcome::Bound;
}

Rebinding::Outcome Rebinding::answerSwap(bool swap, Bindings& bindings) {
  if (state != State::OfferingSwap)
    return Outcome::Ignored;
  if (!swap) {
    cancel();
    return Outcome::Cancelled;
  }
  // Copied out because holder is cleared before the message needs it. The message is built after
  // rebind, so it names what the loser holds now.
  const ControlAction loser = *holder;
  bindings.rebind(action, offered);
  state = State::Idle;
  holder.reset();
  message = fmt::format("{} is now {}; {} is now {}", controlAction(action).label, inputName(offered),
                        controlAction(loser).label, inputNames(bindings, loser, offered.device));
  return Outcome::Swapped;
}

} // namespace orvo
