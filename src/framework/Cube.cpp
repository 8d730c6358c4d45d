/*
 * Scales a constant table of corners at plus and minus one by half the edge length, giving each
 * face four vertices of its own so that normals and texture coordinates stay separate at shared
 * edges.
 */
#include "Cube.h"

#include <array>

namespace orvo {
namespace {

struct Face {
  glm::vec3 normal;
  std::array<glm::vec3, 4> corners;
  std::array<glm::vec2, 4> uvs;
};

// Back, front, left, right, bottom, top.
const std::array<Face, 6> kFaces{{
    {{0, 0, -1}, {{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}}, {{{1, 0}, {1, 1}, {0, 1}, {0, 0}}}},
    {{0, 0, 1}, {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
    {{-1, 0, 0}, {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
    {{1, 0, 0}, {{{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
    {{0, -1, 0}, {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
    {{0, 1, 0}, {{{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
}};

} // namespace

Cube::Cube(std::optional<float> edgeLength) : Geometry("cube") {
  const float half = edgeLength.value_or(1.0f) * 0.5f;
  for (uint32_t f = 0; f < kFaces.size(); ++f) {
    for (size_t k = 0; k < 4; ++k) {
      vertices.push_back({kFaces[f].corners[k] * half, kFaces[f].normal, kFaces[f].uvs[k]});
    }
    // Two triangles per face, counter-clockwise seen from outside; reordering corners or indices
    // would flip them. Face 1 yields 4, 5, 6, 6, 7, 4.
    for (uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u}) {
      indices.push_back(4 * f + k);
    }
  }
}

} // namespace orvo
