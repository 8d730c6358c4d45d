#pragma once

#include <glm/glm.hpp>

#include <array>

namespace orvo {

// Six planes (a, b, c, d) with unit normals pointing inwards, so a·x + b·y + c·z + d is the signed
// distance of a point, positive inside. Order: the two Y planes, the two X planes, far, near.
struct Frustum {
  std::array<glm::vec4, 6> planes{};

  // Extracts the planes from a projection × view matrix.
  static Frustum fromMatrix(const glm::mat4& projectionView);

  // False as soon as the sphere lies wholly outside one plane; spheres near a corner may pass,
  // which only costs a draw.
  bool intersectsSphere(const glm::vec3& center, float radius) const;
};

} // namespace orvo
