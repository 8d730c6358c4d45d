#pragma once

#include "Bindings.h"
#include "SteeringFeel.h"

namespace orvo {

// Everything the player sets about the controls: what each key and button does, and the steering's
// feel. Defaults are the game's own keys and feel.
struct Controls {
  Bindings bindings;
  SteeringFeel feel;

  bool operator==(const Controls&) const = default;
};

} // namespace orvo
