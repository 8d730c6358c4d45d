#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace orvo {

// The triangles of a model as the physics world takes them: positions and an index list read
// three at a time.
struct CollisionMesh {
  std::vector<glm::vec3> positions;
  std::vector<uint32_t> indices;
};

} // namespace orvo
