#include "Frustum.h"

namespace orvo {

Frustum Frustum::fromMatrix(const glm::mat4& m) {
  const auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 r0 = row(0);
  const glm::vec4 r1 = row(1);
  const glm::vec4 r2 = row(2);
  const glm::vec4 r3 = row(3);
  // The near plane is the one of a -1..1 depth range (r3 + r2); for our 0..1 projections it lies
  // slightly behind the true near plane, which keeps culling conservative.
  Frustum frustum{{r3 - r1, r3 + r1, r3 - r0, r3 + r0, r3 - r2, r3 + r2}};
  for (auto& plane : frustum.planes)
    plane /= glm::length(glm::vec3(plane));
  return frustum;
}

bool Frustum::intersectsSphere(const glm::vec3& center, float radius) const {
  for (const auto& plane : planes) {
    if (glm::dot(glm::vec3(plane), center) + plane.w < -radius)
      return false;
  }
  return true;
}

} // namespace orvo
