#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace orvo {

// The program's only vertex format: binding 0, per-vertex. The pipeline builder's mesh input reads
// its layout from this record.
struct Vertex {
  glm::vec3 position{0.0f};     // location 0
  glm::vec3 normal{0.0f};       // location 1
  glm::vec2 textureCoord{0.0f}; // location 2
};

// The mesh files and the shaders agree on tightly packed 32-byte vertices.
static_assert(sizeof(Vertex) == 32);

} // namespace orvo
