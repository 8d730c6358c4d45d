/*
 * Takes over the wheel's pose and shine for drawing.
 */
#include "WheelObject.h"

#include <algorithm>

namespace orvo {

void WheelObject::show(const WheelState& wheel) {
  position = wheel.pose.position;
  rotation = wheel.pose.rotation;
  // A shine of -0.2 is stored as 0.
  specularStrength = std::max(wheel.shine, 0.0f);
}

} // namespace orvo
