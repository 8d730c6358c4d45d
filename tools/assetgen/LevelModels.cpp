#include "Assets.h"

#include "game/level/Circuit.h"
#include "game/level/LevelData.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen {

using orvo::level::CentrelinePoint;
using orvo::level::Circuit;
namespace level = orvo::level;

void addPrism(Mesh& mesh, const std::vector<glm::vec2>& profile, float z0, float z1, const UvRect& sides,
              const UvRect& caps) {
  glm::vec2 centroid(0.0f);
  float perimeter = 0.0f;
  for (size_t i = 0; i < profile.size(); ++i) {
    centroid += profile[i];
    perimeter += glm::distance(profile[i], profile[(i + 1) % profile.size()]);
  }
  centroid /= static_cast<float>(profile.size());
  float run = 0.0f;
  for (size_t i = 0; i < profile.size(); ++i) {
    const glm::vec2 a = profile[i];
    const glm::vec2 b = profile[(i + 1) % profile.size()];
    const float u0 = run / perimeter;
    run += glm::distance(a, b);
    const float u1 = run / perimeter;
    glm::vec3 p0(a, z1), p1(b, z1), p2(b, z0), p3(a, z0);
    const glm::vec2 edgeNormal(b.y - a.y, a.x - b.x);
    // (a, b) at z1 then z0 faces the side the edge normal points away from.
    if (glm::dot(edgeNormal, (a + b) * 0.5f - centroid) > 0.0f) {
      std::swap(p0, p1);
      std::swap(p2, p3);
      mesh.addQuad(p0, p1, p2, p3, sides.at(u1, 1), sides.at(u0, 1), sides.at(u0, 0), sides.at(u1, 0));
    } else {
      mesh.addQuad(p0, p1, p2, p3, sides.at(u0, 1), sides.at(u1, 1), sides.at(u1, 0), sides.at(u0, 0));
    }
  }
  for (int end = 0; end < 2; ++end) {
    const float z = end == 0 ? z0 : z1;
    const glm::vec3 normal(0.0f, 0.0f, end == 0 ? -1.0f : 1.0f);
    const uint16_t base = mesh.reserve(profile.size());
    for (const glm::vec2& p : profile) {
      mesh.vertex({glm::vec3(p, z), normal, caps.at(0.5f, 0.5f)});
    }
    for (size_t i = 1; i + 1 < profile.size(); ++i) {
      const glm::vec3 a(profile[0], z), b(profile[i], z), c(profile[i + 1], z);
      const bool facing = glm::dot(glm::cross(b - a, c - a), normal) > 0.0f;
      const auto ib = static_cast<uint16_t>(base + i);
      const auto ic = static_cast<uint16_t>(base + i + 1);
      if (facing) {
        mesh.triangle(base, ib, ic);
      } else {
        mesh.triangle(base, ic, ib);
      }
    }
  }
}

void addBeam(Mesh& mesh, glm::vec3 a, glm::vec3 b, float width, float height, const UvRect& uv) {
  const glm::vec3 axis = b - a;
  const float length = glm::length(axis);
  const glm::vec3 forward = axis / length;
  glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward);
  if (glm::length(side) < 1e-4f) {
    side = glm::vec3(1.0f, 0.0f, 0.0f);
  }
  side = glm::normalize(side);
  // side x up = forward keeps the frame right-handed, so the box's faces keep their winding.
  const glm::vec3 up = glm::cross(forward, side);
  // Built along -Z..+Z, then turned onto the beam's axis.
  const size_t prim = mesh.primitives().empty() ? 0 : mesh.primitives().size() - 1;
  const size_t first = mesh.primitives().empty() ? 0 : mesh.primitives().back().vertices.size();
  mesh.addBox(glm::vec3(-width * 0.5f, -height * 0.5f, 0.0f), glm::vec3(width * 0.5f, height * 0.5f, length), uv);
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(side, 0.0f);
  m[1] = glm::vec4(up, 0.0f);
  m[2] = glm::vec4(forward, 0.0f);
  m[3] = glm::vec4(a, 1.0f);
  // A fresh primitive may have been opened by the box; then it holds every new vertex.
  if (mesh.primitives().size() - 1 != prim) {
    mesh.transform(m, mesh.primitives().size() - 1, 0);
  } else {
    mesh.transform(m, prim, first);
  }
}

namespace {

const glm::vec4 kWhite{0.94f, 0.94f, 0.92f, 1.0f};
const glm::vec4 kRed{0.80f, 0.08f, 0.07f, 1.0f};

// Four bands stacked in v, each one tile of track: plain asphalt with edge lines, asphalt with kerbs,
// the chequered start/finish line, and the grid box the car starts in. u runs across the track from
// its left edge to its right edge, v along the driving direction.
constexpr int kTrackBands = 4;
constexpr int kBandPlain = 0;
constexpr int kBandKerb = 1;
constexpr int kBandFinish = 2;
constexpr int kBandGrid = 3;
constexpr float kGridBoxLength = 4.0f; // from the car's origin forward, past its nose

Image trackTexture() {
  constexpr int w = 512;
  constexpr int band = 256;
  Image image(w, band * kTrackBands);
  for (int b = 0; b < kTrackBands; ++b) {
    for (int y = 0; y < band; ++y) {
      for (int x = 0; x < w; ++x) {
        const float u = (x + 0.5f) / w;
        const float v = (y + 0.5f) / band;
        // Asphalt: grey with fine grain; tiles along v so neighbouring quads join.
        const float grain = tiledFbm(u * 96.0f, v * 32.0f, 32, 3, 11 + b);
        const float wear = 1.0f - 0.25f * smoothstep(0.25f, 0.0f, std::abs(u - 0.5f) - 0.12f);
        float shade = 0.27f + 0.09f * (grain - 0.5f) + 0.03f * (hashNoise(x, y, 5 + b) - 0.5f);
        shade *= 0.92f + 0.08f * wear;
        glm::vec4 c(shade, shade, shade * 1.03f, 1.0f);
        const float edge = std::min(u, 1.0f - u) * 12.0f; // metres from the nearer edge
        if (edge > 0.25f && edge < 0.40f) {
          c = glm::mix(c, kWhite, 0.9f);
        }
        if (b == kBandKerb && edge < 0.9f) {
          // Kerb stripes one metre long: a tile is two metres.
          c = (v < 0.5f) ? kRed : kWhite;
          c *= 0.92f + 0.08f * grain;
          c.a = 1.0f;
          if (edge < 0.08f) {
            c = glm::vec4(0.2f, 0.2f, 0.2f, 1.0f);
          }
        }
        if (b == kBandFinish && edge >= 0.4f) {
          // Two metres of chequers, half a metre square.
          const int cu = static_cast<int>(std::floor(u * 24.0f));
          const int cv = static_cast<int>(std::floor(v * 4.0f));
          c = ((cu + cv) % 2 == 0) ? kWhite : glm::vec4(0.05f, 0.05f, 0.05f, 1.0f);
        }
        if (b == kBandGrid) {
          // A white box around the start position: sides 1.1 m either side of the centre line, a
          // line across ahead of the nose.
          const float across = (u - 0.5f) * 12.0f;
          const float along = v * kGridBoxLength;
          const bool side = std::abs(std::abs(across) - 1.1f) < 0.06f && along < 3.3f;
          const bool front = std::abs(along - 3.2f) < 0.08f && std::abs(across) < 1.16f;
          if (side || front) {
            c = glm::mix(c, kWhite, 0.9f);
          }
        }
        image.set(x, b * band + y, c);
      }
    }
  }
  return image;
}

UvRect bandRect(int band) {
  // Inset by a pixel and a half so bilinear filtering never reaches the neighbouring band.
  const float inset = 1.5f / (256.0f * kTrackBands);
  return {0.0f, static_cast<float>(band) / kTrackBands + inset, 1.0f,
          static_cast<float>(band + 1) / kTrackBands - inset};
}

void makeTrack(Context& context) {
  const Circuit& circuit = Circuit::race();
  const float finishNear = -level::kFinishLineCentre.z - 1.0f;
  const float finishFar = -level::kFinishLineCentre.z + 1.0f;
  const std::array<float, 3> breaks{kGridBoxLength, finishNear, finishFar};
  const std::vector<CentrelinePoint> points = circuit.sample(6.0f, 2.0f, breaks);
  Mesh mesh;
  const float y = level::kTrackSurfaceY;
  for (size_t i = 0; i < points.size(); ++i) {
    const CentrelinePoint& a = points[i];
    const CentrelinePoint& b = points[(i + 1) % points.size()];
    int band = kBandPlain;
    if (circuit.getPieces()[static_cast<size_t>(a.piece)].isArc()) {
      band = kBandKerb;
    }
    if (a.distance >= finishNear - 0.01f && a.distance < finishFar - 0.01f) {
      band = kBandFinish;
    }
    if (a.distance < kGridBoxLength - 0.01f) {
      band = kBandGrid;
    }
    const UvRect uv = bandRect(band);
    auto edge = [y](const CentrelinePoint& p, float side) {
      const glm::vec2 q = p.position + side * p.halfWidth * Circuit::right(p.heading);
      return glm::vec3(q.x, y, q.y);
    };
    // Seen from above, left-near, right-near, right-far, left-far runs counter-clockwise.
    mesh.addQuad(edge(a, -1.0f), edge(a, 1.0f), edge(b, 1.0f), edge(b, -1.0f), uv.at(0, 0), uv.at(1, 0), uv.at(1, 1),
                 uv.at(0, 1));
  }
  const Image texture = trackTexture();
  context.keep("track", texture);
  writeModel(context, context.models() / "track_lite.glb", mesh, texture, "Track");
}

Image grassTexture() {
  constexpr int size = 512;
  Image image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size;
      const float v = (y + 0.5f) / size;
      const float broad = tiledFbm(u * 4.0f, v * 4.0f, 4, 4, 21);
      const float fine = tiledFbm(u * 64.0f, v * 64.0f, 64, 2, 22);
      const float blade = hashNoise(x, y, 23);
      glm::vec3 c = glm::mix(glm::vec3(0.20f, 0.36f, 0.12f), glm::vec3(0.33f, 0.47f, 0.17f), broad);
      c *= 0.88f + 0.16f * fine + 0.06f * (blade - 0.5f);
      image.set(x, y, glm::vec4(c, 1.0f));
    }
  }
  return image;
}

void makeTerrain(Context& context) {
  const Circuit& circuit = Circuit::race();
  Mesh mesh;
  const UvRect tile{1.0f / 512.0f, 1.0f / 512.0f, 511.0f / 512.0f, 511.0f / 512.0f};

  // Verges: grass strips along both edges, sloping from just under the track's edge down to the
  // open ground, one grass tile per 15 m along the track.
  std::vector<float> breaks;
  for (float d = level::kVergeWidth; d < circuit.length(); d += level::kVergeWidth) {
    breaks.push_back(d);
  }
  const std::vector<CentrelinePoint> points = circuit.sample(5.0f, 2.0f, breaks);
  const float top = level::kTrackSurfaceY - 0.02f;
  for (size_t i = 0; i < points.size(); ++i) {
    const CentrelinePoint& a = points[i];
    const CentrelinePoint& b = points[(i + 1) % points.size()];
    const float tileStart = std::floor(a.distance / level::kVergeWidth + 1e-3f) * level::kVergeWidth;
    float bDistance = b.distance < a.distance ? circuit.length() : b.distance;
    const float v0 = std::clamp((a.distance - tileStart) / level::kVergeWidth, 0.0f, 1.0f);
    const float v1 = std::clamp((bDistance - tileStart) / level::kVergeWidth, 0.0f, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
      auto at = [&](const CentrelinePoint& p, float offset, float height) {
        const glm::vec2 q = p.position + side * offset * Circuit::right(p.heading);
        return glm::vec3(q.x, height, q.y);
      };
      const glm::vec3 an = at(a, a.halfWidth, top), af = at(a, a.halfWidth + level::kVergeWidth, level::kGroundLevel);
      const glm::vec3 bn = at(b, b.halfWidth, top), bf = at(b, b.halfWidth + level::kVergeWidth, level::kGroundLevel);
      if (side > 0.0f) {
        mesh.addQuad(an, af, bf, bn, tile.at(0, v0), tile.at(1, v0), tile.at(1, v1), tile.at(0, v1));
      } else {
        mesh.addQuad(af, an, bn, bf, tile.at(1, v0), tile.at(0, v0), tile.at(0, v1), tile.at(1, v1));
      }
    }
  }

  // Open ground: 20 m grass tiles over the circuit's surroundings, reaching far enough out that its
  // edge lies inside the mountains.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const CentrelinePoint& p : circuit.sample(10.0f, 5.0f)) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
  }
  constexpr float kCell = 20.0f;
  constexpr float kReach = 400.0f;
  lo = glm::floor((lo - kReach) / kCell) * kCell;
  hi = glm::ceil((hi + kReach) / kCell) * kCell;
  const float y = level::kGroundLevel;
  // Near the track the tiles are cut in 5 m pieces and those wholly under the track and its verges
  // are left out: nothing then lies beneath the driving surface to show through it in the distance.
  const float corridor = circuit.getPieces().front().width * 0.5f + level::kVergeWidth - 0.5f;
  auto underCorridor = [&](float x, float z) { return circuit.nearest({x, z}).distance < corridor; };
  constexpr int kSplit = 4;
  constexpr float kPiece = kCell / kSplit;
  for (float z = lo.y; z < hi.y; z += kCell) {
    for (float x = lo.x; x < hi.x; x += kCell) {
      if (circuit.nearest({x + kCell * 0.5f, z + kCell * 0.5f}).distance > corridor + kCell) {
        mesh.addQuad(glm::vec3(x, y, z + kCell), glm::vec3(x + kCell, y, z + kCell), glm::vec3(x + kCell, y, z),
                     glm::vec3(x, y, z), tile);
        continue;
      }
      for (int j = 0; j < kSplit; ++j) {
        for (int i = 0; i < kSplit; ++i) {
          const float x0 = x + i * kPiece, z0 = z + j * kPiece;
          const float x1 = x0 + kPiece, z1 = z0 + kPiece;
          if (underCorridor(x0, z0) && underCorridor(x1, z0) && underCorridor(x0, z1) && underCorridor(x1, z1) &&
              underCorridor((x0 + x1) * 0.5f, (z0 + z1) * 0.5f)) {
            continue;
          }
          const UvRect part{tile.at(static_cast<float>(i) / kSplit, 0).x, tile.at(0, static_cast<float>(j) / kSplit).y,
                            tile.at(static_cast<float>(i + 1) / kSplit, 0).x,
                            tile.at(0, static_cast<float>(j + 1) / kSplit).y};
          mesh.addQuad(glm::vec3(x0, y, z1), glm::vec3(x1, y, z1), glm::vec3(x1, y, z0), glm::vec3(x0, y, z0),
                       part.at(0, 1), part.at(1, 1), part.at(1, 0), part.at(0, 0));
        }
      }
    }
  }
  const Image texture = grassTexture();
  context.keep("terrain", texture);
  writeModel(context, context.models() / "terrain_improved1.glb", mesh, texture, "Terrain");
}

Image barrierTexture() {
  // u runs around the wall's profile, v along its length; the picture changes only with u so that
  // overlapping segments show the same colours where they coincide.
  constexpr int w = 256;
  constexpr int h = 64;
  Image image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float u = (x + 0.5f) / w;
      const float grain = 0.04f * (fbm(u * 40.0f, 0.5f, 3, 31) - 0.5f);
      glm::vec3 c(0.70f + grain, 0.70f + grain, 0.68f + grain);
      // Painted bands on the upper part of both faces (the profile runs up the +X face, over the top,
      // down the -X face and back along the buried bottom).
      const float bands[][2] = {{0.25f, 0.35f}, {0.48f, 0.58f}};
      for (const auto& band : bands) {
        if (u > band[0] && u < band[1]) {
          const float t = (u - band[0]) / (band[1] - band[0]);
          c = (t < 0.5f) ? glm::vec3(0.08f, 0.22f, 0.62f) : glm::vec3(0.92f, 0.92f, 0.9f);
        }
      }
      if (u < 0.10f || u > 0.74f) {
        c *= 0.55f; // dirt near the ground
      }
      image.set(x, y, glm::vec4(c, 1.0f));
    }
  }
  return image;
}

void makeBarrier(Context& context) {
  // A concrete wall 20 m long along the local Z axis, standing on (and sunk into) the sloping verge.
  const std::vector<glm::vec2> profile{{0.40f, -1.50f}, {0.40f, -0.75f},  {0.17f, -0.45f},  {0.12f, 0.45f},
                                       {-0.12f, 0.45f}, {-0.17f, -0.45f}, {-0.40f, -0.75f}, {-0.40f, -1.50f}};
  Mesh mesh;
  addPrism(mesh, profile, -10.0f, 10.0f, UvRect{}, UvRect{0.45f, 0.0f, 0.55f, 1.0f});
  const Image texture = barrierTexture();
  context.keep("barrier", texture);
  writeModel(context, context.models() / "barrier 1.glb", mesh, texture, "Barrier");
}

Image boardTexture(const Context& context, const std::string& number) {
  // Left three quarters: the face with the distance; the rest: plain colours for the back and legs.
  constexpr int w = 512;
  constexpr int h = 256;
  Image image(w, h, glm::vec4(0.95f, 0.95f, 0.93f, 1.0f));
  const float faceW = w * 0.75f;
  image.fillRect(0, 0, faceW, h, glm::vec4(0.97f, 0.97f, 0.95f, 1.0f));
  image.fillRect(0, 0, faceW, 16, glm::vec4(0.85f, 0.1f, 0.08f, 1.0f));
  image.fillRect(0, h - 16, faceW, h, glm::vec4(0.85f, 0.1f, 0.08f, 1.0f));
  image.text(number, context.boldFont, glm::vec2(faceW * 0.5f, h * 0.5f), 150.0f, glm::vec4(0.05f, 0.05f, 0.05f, 1.0f));
  image.fillRect(faceW, 0, w, h * 0.5f, glm::vec4(0.2f, 0.2f, 0.22f, 1.0f));
  image.fillRect(faceW, h * 0.5f, w, h, glm::vec4(0.85f, 0.1f, 0.08f, 1.0f));
  return image;
}

void makeBoard(Context& context, const std::string& number, const std::string& file, const std::string& name) {
  // A foam panel 2.4 m x 1.5 m facing +Z (towards the cars that approach it), on two legs that reach
  // below the verge.
  Mesh mesh;
  const UvRect face{0.0f, 0.0f, 0.75f, 1.0f};
  const UvRect back{0.8f, 0.05f, 0.95f, 0.45f};
  const UvRect red{0.8f, 0.55f, 0.95f, 0.95f};
  const UvRect faces[6] = {red, red, red, red, back, face};
  mesh.addBox(glm::vec3(-1.2f, 0.0f, -0.15f), glm::vec3(1.2f, 1.5f, 0.15f), faces);
  mesh.addBox(glm::vec3(-0.9f, -0.8f, -0.08f), glm::vec3(-0.75f, 0.0f, 0.08f), back);
  mesh.addBox(glm::vec3(0.75f, -0.8f, -0.08f), glm::vec3(0.9f, 0.0f, 0.08f), back);
  const Image texture = boardTexture(context, number);
  context.keep(name, texture);
  writeModel(context, context.models() / file, mesh, texture, name);
}

} // namespace

void makeLevelModels(Context& context) {
  makeTrack(context);
  makeTerrain(context);
  makeBarrier(context);
  makeBoard(context, "100", "100m_board.glb", "100m board");
  makeBoard(context, "50", "50m_board.glb", "50m board");
}

} // namespace assetgen

namespace assetgen {

void writeModel(Context& context, const std::filesystem::path& path, const Mesh& mesh, const Image& texture,
                const std::string& name) {
  writeGlb(path, mesh, texture, name);
  context.meshes.insert_or_assign(name, Context::Model{mesh, texture});
}

} // namespace assetgen
