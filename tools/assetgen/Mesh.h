#pragma once

#include "Image.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen {

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

// A rectangle of the texture: (u0, v0) to (u1, v1).
struct UvRect {
  float u0 = 0.0f;
  float v0 = 0.0f;
  float u1 = 1.0f;
  float v1 = 1.0f;
  glm::vec2 at(float s, float t) const { return {u0 + (u1 - u0) * s, v0 + (v1 - v0) * t}; }
};

// Triangles with 16-bit indices; a new primitive starts whenever a primitive would pass 65536
// vertices. Faces are counter-clockwise seen from the front, as glTF expects.
class Mesh {
public:
  struct Primitive {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
  };

  // Starts a vertex group of `count` vertices and returns the index of its first vertex.
  uint16_t reserve(size_t count);
  void vertex(const MeshVertex& v);
  void triangle(uint16_t a, uint16_t b, uint16_t c);

  void addTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);
  // A flat quad a-b-c-d (counter-clockwise from the front) with the given texture corners.
  void addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 ta, glm::vec2 tb, glm::vec2 tc,
               glm::vec2 td);
  void addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const UvRect& uv);
  // An axis-aligned box; every face shows `uv`.
  void addBox(glm::vec3 lo, glm::vec3 hi, const UvRect& uv);
  // A box with per-face texture rectangles: order -X, +X, -Y, +Y, -Z, +Z.
  void addBox(glm::vec3 lo, glm::vec3 hi, const UvRect faces[6]);
  // Smooth-shaded surface through rings of equal size (each ring closed when `closed`), with
  // u running around the ring and v along the rings inside `uv`.
  void addLoft(const std::vector<std::vector<glm::vec3>>& rings, bool closed, const UvRect& uv, bool capEnds);
  // A cylinder around the X axis through `centre`: `radius`, from x0 to x1.
  void addCylinderX(glm::vec3 centre, float radius, float x0, float x1, int segments, const UvRect& side,
                    const UvRect& capLeft, const UvRect& capRight);
  // A vertical cylinder standing on `base`.
  void addCylinderY(glm::vec3 base, float radius, float height, int segments, const UvRect& side, const UvRect& top);

  void transform(const glm::mat4& m, size_t fromPrimitive = 0, size_t fromVertex = 0);

  const std::vector<Primitive>& primitives() const { return prims; }
  size_t vertexCount() const;

private:
  std::vector<Primitive> prims;
  size_t groupBase = 0;
};

// Writes a binary glTF with one mesh (one primitive per 16-bit block) and `texture` embedded as
// the base colour of its only material.
void writeGlb(const std::filesystem::path& path, const Mesh& mesh, const Image& texture, const std::string& name);

} // namespace assetgen
