#pragma once

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace orvo::test {

// The angle of the turn from one rotation to the other; the chord between the quaternions keeps it
// exact near zero, where an arc cosine of their dot product is not.
inline float angleBetween(const glm::quat& a, const glm::quat& b) {
  const float chord = std::min(glm::length(a - b), glm::length(a + b));
  return 4.0f * std::asin(std::min(1.0f, 0.5f * chord));
}

} // namespace orvo::test
