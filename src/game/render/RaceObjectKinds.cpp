/*
 * Decides shadow casting from the name alone: excluded prefixes first, then exact kind names,
 * otherwise true.
 */
#include "RaceObjectKinds.h"

namespace orvo {

bool castsShadowByName(std::string_view name) {
  if (name.starts_with("DEBUG_") || name.starts_with(kSteeringWheelKind.name))
    return false;
  for (const RaceObjectKind& kind : kRaceObjectKinds) {
    if (name == kind.name)
      return kind.castsShadow;
  }
  return true;
}

} // namespace orvo
