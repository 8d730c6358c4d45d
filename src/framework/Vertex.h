#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstddef>

namespace orvo {

// The program's only vertex format: binding 0, per-vertex, 32 bytes.
struct Vertex {
  glm::vec3 position{0.0f};     // location 0, R32G32B32_SFLOAT, offset 0
  glm::vec3 normal{0.0f};       // location 1, R32G32B32_SFLOAT, offset 12
  glm::vec2 textureCoord{0.0f}; // location 2, R32G32_SFLOAT, offset 24
};

static_assert(sizeof(Vertex) == 32);
static_assert(offsetof(Vertex, normal) == 12);
static_assert(offsetof(Vertex, textureCoord) == 24);

} // namespace orvo
