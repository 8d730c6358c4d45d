#include "SteeringFeel.h"

#include <algorithm>
#include <cmath>

namespace orvo {

float SteeringFeel::stickSteering(float travel) const {
  const float reach = std::min(std::abs(travel), 1.0f);
  if (reach <= deadZone)
    return 0.0f;
  // The dead zone only cuts the stick's rest: outside it the stick steers as it would without one,
  // so a small dead zone changes nothing but the centre.
  const float shaped = (1.0f - curve) * reach + curve * reach * reach;
  return std::copysign(shaped, travel);
}

} // namespace orvo
