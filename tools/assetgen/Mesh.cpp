/*
 * Builds textured triangle geometry from simple shapes and serialises it as a single binary glTF
 * file. The shape builders end up at the same three steps: reserve picks the primitive and returns
 * a base index, vertex appends to that primitive, and triangle adds indices counted from its first
 * vertex. These steps share the last element of prims, so a group must be finished before the next
 * reserve, which may open a new primitive. transform can then move what was added, and writeGlb
 * turns each primitive into its own set of buffer views and accessors.
 */
#include "Mesh.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace assetgen {

// Indices cannot cross primitives, so a whole group has to fit in one. With 65533 vertices
// present, a group of 3 still fits and its last index is 65535; with 65534 present, a new
// primitive opens and the result is 0. Nothing is allocated or counted here: the caller must
// append the vertices itself.
uint16_t Mesh::reserve(size_t count) {
  if (count > 65536) {
    throw std::invalid_argument("A vertex group must fit 16-bit indices");
  }
  if (prims.empty() || prims.back().vertices.size() + count > 65536) {
    prims.emplace_back();
  }
  return static_cast<uint16_t>(prims.back().vertices.size());
}

// Needs an earlier reserve, because back() on an empty prims is undefined.
void Mesh::vertex(const MeshVertex& v) {
  prims.back().vertices.push_back(v);
}

// Indices are relative to the last primitive, so they must come from the base that the latest
// reserve returned.
void Mesh::triangle(uint16_t a, uint16_t b, uint16_t c) {
  auto& indices = prims.back().indices;
  indices.insert(indices.end(), {a, b, c});
}

void Mesh::addTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
  const uint16_t base = reserve(3);
  vertex(a);
  vertex(b);
  vertex(c);
  triangle(base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2));
}

void Mesh::addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 ta, glm::vec2 tb, glm::vec2 tc,
                   glm::vec2 td) {
  // The cross product of the diagonals points to the side from which a-b-c-d runs
  // counter-clockwise. It stays usable when two neighbouring corners coincide and the quad shrinks
  // to a triangle.
  glm::vec3 n = glm::cross(c - a, d - b);
  // A quad without area has no direction, and normalising a zero vector would give NaN, so it
  // falls back to straight up.
  n = glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec3(0.0f, 1.0f, 0.0f);
  const uint16_t base = reserve(4);
  vertex({a, n, ta});
  vertex({b, n, tb});
  vertex({c, n, tc});
  vertex({d, n, td});
  triangle(base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2));
  triangle(base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3));
}

void Mesh::addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const UvRect& uv) {
  // Corners a and b take the v1 edge and c and d the v0 edge. As v grows downwards in glTF images,
  // a-b is the bottom edge of the picture.
  addQuad(a, b, c, d, uv.at(0, 1), uv.at(1, 1), uv.at(1, 0), uv.at(0, 0));
}

void Mesh::addBox(glm::vec3 lo, glm::vec3 hi, const UvRect& uv) {
  const UvRect faces[6] = {uv, uv, uv, uv, uv, uv};
  addBox(lo, hi, faces);
}

void Mesh::addBox(glm::vec3 lo, glm::vec3 hi, const UvRect faces[6]) {
  // Corners 0 to 3 go round the lo.z side and 4 to 7 repeat them at hi.z. The windings below face
  // outwards only while lo is not above hi on any axis. On the four upright faces the first two
  // corners lie at lo.y, which keeps the texture upright.
  const glm::vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  addQuad(p[0], p[4], p[7], p[3], faces[0]); // -X
  addQuad(p[5], p[1], p[2], p[6], faces[1]); // +X
  addQuad(p[0], p[1], p[5], p[4], faces[2]); // -Y
  addQuad(p[7], p[6], p[2], p[3], faces[3]); // +Y
  addQuad(p[1], p[0], p[3], p[2], faces[4]); // -Z
  addQuad(p[4], p[5], p[6], p[7], faces[5]); // +Z
}

// Needs at least two rings of equal size, since v is divided by m - 1. The front side follows from
// cross(around, along): reversing either the point order or the ring order turns the surface
// inside out.
void Mesh::addLoft(const std::vector<std::vector<glm::vec3>>& rings, bool closed, const UvRect& uv, bool capEnds) {
  const size_t n = rings.front().size();
  const size_t m = rings.size();
  // A closed ring repeats its first point as an extra column, so the seam can carry u = 1 beside u
  // = 0. Four points give five columns.
  const size_t columns = closed ? n + 1 : n;
  auto ringPoint = [&](size_t r, size_t j) { return rings[r][j % n]; };
  // The grid is one group because its triangles link neighbouring rings; a grid of more than 65536
  // vertices therefore throws.
  const uint16_t base = reserve(columns * m);
  for (size_t r = 0; r < m; ++r) {
    for (size_t j = 0; j < columns; ++j) {
      // Tangents span the neighbours on both sides, which smooths the shading. At the first and
      // last ring the index is clamped, leaving a one-sided difference.
      const glm::vec3 along = ringPoint(std::min(r + 1, m - 1), j) - ringPoint(r > 0 ? r - 1 : 0, j);
      glm::vec3 around;
      if (closed) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at j = 0; ringPoint
        // takes the remainder.
        around = ringPoint(r, j + 1) - ringPoint(r, j + n - 1);
      } else {
        around = ringPoint(r, std::min(j + 1, n - 1)) - ringPoint(r, j > 0 ? j - 1 : 0);
      }
      glm::vec3 normal = glm::cross(around, along);
      normal = glm::length(normal) > 1e-9f ? glm::normalize(normal) : glm::vec3(0.0f, 1.0f, 0.0f);
      vertex({ringPoint(r, j), normal,
              uv.at(static_cast<float>(j) / static_cast<float>(columns - 1),
                    static_cast<float>(r) / static_cast<float>(m - 1))});
    }
  }
  for (size_t r = 0; r + 1 < m; ++r) {
    for (size_t j = 0; j + 1 < columns; ++j) {
      // With five columns, r = 1 and j = 2 give a = base + 7, b = base + 8, c = base + 13 and d =
      // base + 12.
      const auto a = static_cast<uint16_t>(base + r * columns + j);
      const auto b = static_cast<uint16_t>(a + 1);
      const auto c = static_cast<uint16_t>(a + columns + 1);
      const auto d = static_cast<uint16_t>(a + columns);
      triangle(a, b, c);
      triangle(a, c, d);
    }
  }
  // Caps get their own vertices, so their flat normals leave the smooth side normals untouched.
  // Open rings get no caps even when capEnds is set.
  if (capEnds && closed) {
    for (size_t end = 0; end < 2; ++end) {
      const auto& ring = rings[end == 0 ? 0 : m - 1];
      glm::vec3 centre(0.0f);
      for (const auto& p : ring) {
        centre += p;
      }
      centre /= static_cast<float>(n);
      // The first three ring points must not lie on one line, or there is no plane to take the
      // normal from.
      glm::vec3 normal = glm::cross(ring[1] - ring[0], ring[2] - ring[0]);
      normal = glm::normalize(normal) * (end == 0 ? -1.0f : 1.0f);
      // The step from the neighbouring ring to the end ring shows which way is out, so the cap
      // normal does not depend on the ring's winding.
      const glm::vec3 outward = end == 0 ? rings[0][0] - rings[1][0] : rings[m - 1][0] - rings[m - 2][0];
      if (glm::dot(normal, outward) < 0.0f) {
        normal = -normal;
      }
      const uint16_t cb = reserve(n + 1);
      vertex({centre, normal, uv.at(0.5f, end == 0 ? 0.0f : 1.0f)});
      for (size_t j = 0; j < n; ++j) {
        vertex({ring[j], normal, uv.at(static_cast<float>(j) / static_cast<float>(n), end == 0 ? 0.0f : 1.0f)});
      }
      for (size_t j = 0; j < n; ++j) {
        const auto a = static_cast<uint16_t>(cb + 1 + j);
        const auto b = static_cast<uint16_t>(cb + 1 + (j + 1) % n);
        // This is the normal of centre, next point, current point. Comparing it with the cap
        // normal picks the winding for each triangle of the fan.
        const glm::vec3 face = glm::cross(ring[(j + 1) % n] - centre, ring[j] - centre);
        if (glm::dot(face, normal) > 0.0f) {
          triangle(cb, b, a);
        } else {
          triangle(cb, a, b);
        }
      }
    }
  }
}

void Mesh::addCylinderX(glm::vec3 centre, float radius, float x0, float x1, int segments, const UvRect& side,
                        const UvRect& capLeft, const UvRect& capRight) {
  const float tau = 2.0f * std::numbers::pi_v<float>;
  // One extra pair of vertices closes the seam with u = 1. Even offsets lie at x0 and odd ones at
  // x1, so x0 must be less than x1 for the side to face outwards.
  const uint16_t base = reserve(static_cast<size_t>(segments + 1) * 2);
  for (int s = 0; s <= segments; ++s) {
    const float a = tau * static_cast<float>(s) / static_cast<float>(segments);
    const glm::vec3 n(0.0f, std::cos(a), std::sin(a));
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    vertex({glm::vec3(x0, centre.y, centre.z) + radius * n, n, side.at(u, 0.0f)});
    vertex({glm::vec3(x1, centre.y, centre.z) + radius * n, n, side.at(u, 1.0f)});
  }
  for (int s = 0; s < segments; ++s) {
    const auto a = static_cast<uint16_t>(base + s * 2);
    triangle(a, static_cast<uint16_t>(a + 2), static_cast<uint16_t>(a + 1));
    triangle(static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 2), static_cast<uint16_t>(a + 3));
  }
  for (int end = 0; end < 2; ++end) {
    const float x = end == 0 ? x0 : x1;
    const glm::vec3 normal(end == 0 ? -1.0f : 1.0f, 0.0f, 0.0f);
    const UvRect& cap = end == 0 ? capLeft : capRight;
    const uint16_t cb = reserve(static_cast<size_t>(segments) + 1);
    vertex({glm::vec3(x, centre.y, centre.z), normal, cap.at(0.5f, 0.5f)});
    for (int s = 0; s < segments; ++s) {
      const float a = tau * static_cast<float>(s) / static_cast<float>(segments);
      // The cap cuts a circle out of its rectangle: angle 0 (+Y) maps to (0.5, 0) and a quarter
      // turn (+Z) to (1, 0.5).
      vertex({glm::vec3(x, centre.y + radius * std::cos(a), centre.z + radius * std::sin(a)), normal,
              cap.at(0.5f + 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a))});
    }
    for (int s = 0; s < segments; ++s) {
      const auto a = static_cast<uint16_t>(cb + 1 + s);
      const auto b = static_cast<uint16_t>(cb + 1 + (s + 1) % segments);
      // Angles run from +Y to +Z, which is counter-clockwise seen from +X, so the x0 cap needs the
      // reverse order.
      if (end == 0) {
        triangle(cb, b, a);
      } else {
        triangle(cb, a, b);
      }
    }
  }
}

// Makes the side and the top disc only; the underside stays open.
void Mesh::addCylinderY(glm::vec3 base, float radius, float height, int segments, const UvRect& side,
                        const UvRect& top) {
  const float tau = 2.0f * std::numbers::pi_v<float>;
  const uint16_t first = reserve(static_cast<size_t>(segments + 1) * 2);
  for (int s = 0; s <= segments; ++s) {
    const float a = tau * static_cast<float>(s) / static_cast<float>(segments);
    const glm::vec3 n(std::cos(a), 0.0f, std::sin(a));
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    vertex({base + radius * n, n, side.at(u, 1.0f)});
    vertex({base + radius * n + glm::vec3(0.0f, height, 0.0f), n, side.at(u, 0.0f)});
  }
  for (int s = 0; s < segments; ++s) {
    const auto a = static_cast<uint16_t>(first + s * 2);
    // Here angles run from +X to +Z, clockwise seen from above, so the winding is the opposite of
    // addCylinderX.
    triangle(a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 2));
    triangle(static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 2));
  }
  const uint16_t cb = reserve(static_cast<size_t>(segments) + 1);
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  vertex({base + glm::vec3(0.0f, height, 0.0f), up, top.at(0.5f, 0.5f)});
  for (int s = 0; s < segments; ++s) {
    const float a = tau * static_cast<float>(s) / static_cast<float>(segments);
    vertex({base + glm::vec3(radius * std::cos(a), height, radius * std::sin(a)), up,
            top.at(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a))});
  }
  for (int s = 0; s < segments; ++s) {
    triangle(cb, static_cast<uint16_t>(cb + 1 + (s + 1) % segments), static_cast<uint16_t>(cb + 1 + s));
  }
}

// Changes vertices from the given position to the end, so a caller can note where a shape starts
// and move just that shape. fromVertex applies to the first primitive only; later ones are
// processed from vertex 0. Indices stay as they are, so a mirroring matrix would reverse the
// facing.
void Mesh::transform(const glm::mat4& m, size_t fromPrimitive, size_t fromVertex) {
  // The inverse transpose keeps normals perpendicular under uneven scaling: with x scaled by 2,
  // the direction (1, 1, 0) becomes (0.5, 1, 0) before normalising. The matrix must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  for (size_t p = fromPrimitive; p < prims.size(); ++p) {
    for (size_t v = (p == fromPrimitive ? fromVertex : 0); v < prims[p].vertices.size(); ++v) {
      MeshVertex& vx = prims[p].vertices[v];
      vx.position = glm::vec3(m * glm::vec4(vx.position, 1.0f));
      vx.normal = glm::normalize(normalMatrix * vx.normal);
    }
  }
}

size_t Mesh::vertexCount() const {
  size_t n = 0;
  for (const auto& p : prims) {
    n += p.vertices.size();
  }
  return n;
}

void writeGlb(const std::filesystem::path& path, const Mesh& mesh, const Image& texture, const std::string& name) {
  using nlohmann::json;
  std::vector<uint8_t> bin;
  auto align = [&bin] {
    while (bin.size() % 4 != 0) {
      bin.push_back(0);
    }
  };
  json views = json::array();
  json accessors = json::array();
  // Copies the bytes into bin at a 4-byte boundary and returns the view's index. Three 16-bit
  // indices take 6 bytes, so the next view starts after 2 bytes of padding. A target of 0 leaves
  // the key out, as for the image.
  auto addView = [&](const void* data, size_t size, int target) {
    align();
    json view{{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", size}};
    if (target != 0) {
      view["target"] = target;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    bin.insert(bin.end(), bytes, bytes + size);
    views.push_back(view);
    return static_cast<int>(views.size() - 1);
  };
  json primitives = json::array();
  for (const Mesh::Primitive& p : mesh.primitives()) {
    std::vector<float> positions, normals, uvs;
    // Starts inverted so that the first vertex sets both bounds; glTF requires min and max on
    // POSITION accessors.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const MeshVertex& v : p.vertices) {
      positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
      normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
      uvs.insert(uvs.end(), {v.uv.x, v.uv.y});
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    const size_t count = p.vertices.size();
    const int position = addView(positions.data(), positions.size() * 4, 34962);
    accessors.push_back({{"bufferView", position},
                         {"componentType", 5126},
                         {"count", count},
                         {"type", "VEC3"},
                         {"min", {lo.x, lo.y, lo.z}},
                         {"max", {hi.x, hi.y, hi.z}}});
    const int normal = addView(normals.data(), normals.size() * 4, 34962);
    accessors.push_back({{"bufferView", normal}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"}});
    const int uv = addView(uvs.data(), uvs.size() * 4, 34962);
    accessors.push_back({{"bufferView", uv}, {"componentType", 5126}, {"count", count}, {"type", "VEC2"}});
    const int index = addView(p.indices.data(), p.indices.size() * 2, 34963);
    accessors.push_back(
        {{"bufferView", index}, {"componentType", 5123}, {"count", p.indices.size()}, {"type", "SCALAR"}});
    // Relies on the four accessors having just been pushed in this order. For the first primitive
    // a is 4, giving position 0, normal 1, texture coordinates 2 and indices 3.
    const int a = static_cast<int>(accessors.size());
    primitives.push_back({{"attributes", {{"POSITION", a - 4}, {"NORMAL", a - 3}, {"TEXCOORD_0", a - 2}}},
                          {"indices", a - 1},
                          {"material", 0},
                          {"mode", 4}});
  }
  const std::vector<uint8_t> png = texture.encodePng();
  const int imageView = addView(png.data(), png.size(), 0);
  // Pads the binary chunk to a multiple of 4, and must run before bin.size() is recorded as the
  // buffer length below.
  align();

  // A brace list made up only of pairs that start with a string becomes a JSON object; the
  // additional brace level around it makes an array holding that one object.
  json gltf{
      {"asset", {{"version", "2.0"}, {"generator", "orvo assetgen"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", {{{"mesh", 0}, {"name", name}}}},
      {"meshes", {{{"name", name}, {"primitives", primitives}}}},
      {"materials",
       {{{"name", name},
         {"pbrMetallicRoughness",
          {{"baseColorTexture", {{"index", 0}}}, {"metallicFactor", 0.0}, {"roughnessFactor", 0.8}}}}}},
      {"textures", {{{"source", 0}, {"sampler", 0}}}},
      {"samplers", {{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 33071}, {"wrapT", 33071}}}},
      {"images", {{{"bufferView", imageView}, {"mimeType", "image/png"}}}},
      {"accessors", accessors},
      {"bufferViews", views},
      {"buffers", {{{"byteLength", bin.size()}}}},
  };
  // dump throws if name is not valid UTF-8. The text is padded with spaces because JSON ignores
  // them at the end.
  std::string text = gltf.dump();
  while (text.size() % 4 != 0) {
    text.push_back(' ');
  }
  std::vector<uint8_t> out;
  // Writes the low byte first, as the GLB format requires.
  auto put = [&out](uint32_t v) {
    for (int s = 0; s < 32; s += 8) {
      out.push_back(static_cast<uint8_t>(v >> s));
    }
  };
  put(0x46546C67); // "glTF"
  put(2);
  // The total counts the 12-byte header and 8 bytes ahead of each chunk: 1000 bytes of text and
  // 600 of binary data give 1628. Both sizes must already include their padding.
  put(static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
  put(static_cast<uint32_t>(text.size()));
  put(0x4E4F534A); // "JSON"
  out.insert(out.end(), text.begin(), text.end());
  put(static_cast<uint32_t>(bin.size()));
  put(0x004E4942); // "BIN"
  out.insert(out.end(), bin.begin(), bin.end());
  writeFile(path, out);
}

} // namespace assetgen
