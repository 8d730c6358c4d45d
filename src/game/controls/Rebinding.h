#pragma once

#include "Bindings.h"

#include <optional>
#include <string>

namespace orvo {

// The controls page's conversation with the player about one binding: an action is picked, the
// next key or button pressed is bound to it, a key another action holds is offered as a swap and
// bound only when the player takes the swap, and Escape cancels at any point.
class Rebinding {
public:
  enum class State { Idle, Listening, OfferingSwap };
  enum class Outcome { Ignored, Bound, Swapped, Offered, Refused, Cancelled };

  // Waits for the input to bind to `action`.
  void listen(ControlAction action);
  // A key or button pressed while listening or while a swap is offered (another press is another
  // pick). Escape cancels.
  Outcome press(const ControlInput& input, Bindings& bindings);
  // The player's answer to the swap on offer.
  Outcome answerSwap(bool swap, Bindings& bindings);
  void cancel();

  State getState() const { return state; }
  bool isWaiting() const { return state != State::Idle; }
  ControlAction getAction() const { return action; }
  // The action holding the input on offer.
  std::optional<ControlAction> getHolder() const { return holder; }
  // What the page shows about the last step: the swap on offer, a refusal, what was bound.
  const std::string& getMessage() const { return message; }

private:
  State state = State::Idle;
  ControlAction action = ControlAction::Throttle;
  ControlInput offered;
  std::optional<ControlAction> holder;
  std::string message;
};

// An input's name as the page shows it and config.ini spells it: SDL's key name ("Left Ctrl") or
// gamepad button name ("back"); empty for one SDL has no name for.
std::string inputName(const ControlInput& input);
// An action's keys or buttons by name, "O, Space"; "-" for none.
std::string inputNames(const Bindings& bindings, ControlAction action, ControlInput::Device device);

} // namespace orvo
