/*
 * Renders eight views of the finished models in software and pastes them into one sheet, two
 * columns by four rows, saved as a PNG. Each view builds its own Renderer, which starts with a sky
 * gradient and an empty depth buffer, and then draws models into it one after another. A triangle
 * goes from model to world to view space, is cut at the near plane, projected and filled pixel by
 * pixel against the depth buffer. The models are looked up by name in context.meshes, so the steps
 * that make them have to run first.
 */
#include "Assets.h"

#include "game/level/LevelData.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace assetgen {
namespace level = orvo::level;
namespace {

// A small z-buffered rasteriser, enough to look at the models before the game draws them. Faces
// seen from behind are painted magenta, so a wrongly wound triangle stands out.
class Renderer {
public:
  // The near distance 0.05 is the same plane that clipNear cuts at, so the two must change
  // together. The depth buffer starts at the largest float, which lets the first surface on a
  // pixel win. Up is fixed to +Y, so a view straight up or down has no defined orientation.
  Renderer(int width, int height, glm::vec3 eyePosition, glm::vec3 target, float fovDegrees)
      : image(width, height),
        depth(static_cast<size_t>(width) * static_cast<size_t>(height), std::numeric_limits<float>::max()),
        view(glm::lookAt(eyePosition, target, glm::vec3(0.0f, 1.0f, 0.0f))),
        projection(glm::perspective(glm::radians(fovDegrees), static_cast<float>(width) / height, 0.05f, 5000.0f)),
        eye(eyePosition) {
    for (int y = 0; y < height; ++y) {
      // Row 0 is the top of the picture and gets the deeper blue. Halfway down, t = 0.5 gives
      // (0.525, 0.675, 0.9).
      const float t = static_cast<float>(y) / height;
      for (int x = 0; x < width; ++x) {
        image.set(x, y, glm::vec4(glm::mix(glm::vec3(0.3f, 0.5f, 0.85f), glm::vec3(0.75f, 0.85f, 0.95f), t), 1.0f));
      }
    }
  }

  void draw(const Context::Model& model, const glm::mat4& transform) {
    const glm::vec3 sun = glm::normalize(orvo::kSunPosition);
    // The inverse transpose keeps normals perpendicular to their surface when the transform scales
    // unevenly. It needs a transform that can be inverted.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (const Mesh::Primitive& p : model.mesh.primitives()) {
      // Stops before an incomplete triple at the end of the index list, and writing it as t + 2
      // avoids an unsigned underflow when the list is empty.
      for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
        std::array<Corner, 3> tri;
        for (int k = 0; k < 3; ++k) {
          const MeshVertex& v = p.vertices[p.indices[t + static_cast<size_t>(k)]];
          const glm::vec3 world = glm::vec3(transform * glm::vec4(v.position, 1.0f));
          tri[static_cast<size_t>(k)] = {glm::vec3(view * glm::vec4(world, 1.0f)), v.uv, world};
        }
        // Corners running counter-clockwise as seen from outside give a normal pointing outwards.
        // For (0,0,0), (1,0,0), (0,1,0) it is +Z, so an eye at z = 5 sees the front. The test uses
        // the corner order, not the stored normals, which is how it catches wrong winding.
        const glm::vec3 faceNormal = glm::cross(tri[1].world - tri[0].world, tri[2].world - tri[0].world);
        const bool back = glm::dot(faceNormal, eye - tri[0].world) < 0.0f;
        // One normal, that of the first corner, lights the whole triangle. The result runs from
        // 0.4 facing away from the sun to 1.0 facing straight at it.
        const glm::vec3 n = glm::normalize(normalMatrix * p.vertices[p.indices[t]].normal);
        const float light = 0.4f + 0.6f * std::max(0.0f, glm::dot(n, sun));
        raster(clipNear(tri), model.texture, back, light);
      }
    }
  }

  const Image& result() const { return image; }

private:
  struct Corner {
    glm::vec3 viewPos;
    glm::vec2 uv;
    glm::vec3 world;
  };

  // Walks the three edges, keeping corners in front of the plane and adding a point where an edge
  // crosses it. The result has 0, 3 or 4 corners in the original order. The camera looks down -Z,
  // so in front means z below -0.05.
  static std::vector<Corner> clipNear(const std::array<Corner, 3>& tri) {
    constexpr float near = -0.05f;
    std::vector<Corner> out;
    for (size_t i = 0; i < 3; ++i) {
      const Corner& a = tri[i];
      const Corner& b = tri[(i + 1) % 3];
      const bool aIn = a.viewPos.z < near;
      const bool bIn = b.viewPos.z < near;
      if (aIn) {
        out.push_back(a);
      }
      if (aIn != bIn) {
        // The ends lie on different sides here, so the divisor is not zero. From z = -1 to z =
        // 0.9, s = 0.95 / 1.9 = 0.5, and all three attributes are taken at that same fraction.
        const float s = (near - a.viewPos.z) / (b.viewPos.z - a.viewPos.z);
        out.push_back({glm::mix(a.viewPos, b.viewPos, s), glm::mix(a.uv, b.uv, s), glm::mix(a.world, b.world, s)});
      }
    }
    return out;
  }

  // Expects a polygon already cut by clipNear: w is the distance in front of the eye, and the cut
  // keeps it from reaching zero in the divisions below.
  void raster(const std::vector<Corner>& polygon, const Image& texture, bool back, float light) {
    if (polygon.size() < 3) {
      return;
    }
    const int w = image.width();
    const int h = image.height();
    struct Screen {
      // Screen position with 1/w and uv/w. These two vary linearly across the screen, while w and
      // uv themselves do not, so they are what gets interpolated.
      glm::vec2 p;
      float invW;
      glm::vec2 uvOverW;
    };
    std::vector<Screen> s;
    for (const Corner& c : polygon) {
      const glm::vec4 clip = projection * glm::vec4(c.viewPos, 1.0f);
      const glm::vec3 ndc = glm::vec3(clip) / clip.w;
      // Y is flipped because NDC points up and image rows count down. In an 800 x 450 image, NDC
      // (0, 0) lands on (400, 225) and y = 1 on row 0.
      s.push_back({glm::vec2((ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h), 1.0f / clip.w, c.uv / clip.w});
    }
    // A fan around corner 0: four corners become the triangles 0-1-2 and 0-2-3.
    for (size_t k = 1; k + 1 < s.size(); ++k) {
      const Screen& a = s[0];
      const Screen& b = s[k];
      const Screen& c = s[k + 1];
      // Twice the signed area. Dividing the weights by it makes them positive inside for either
      // winding, so back faces get filled too. Slivers are skipped because the division would blow
      // up.
      const float area = (b.p.x - a.p.x) * (c.p.y - a.p.y) - (b.p.y - a.p.y) * (c.p.x - a.p.x);
      if (std::abs(area) < 1e-9f) {
        continue;
      }
      // The bounding box is limited to the image, which keeps the pixel and depth indices in
      // range. A triangle wholly off screen leaves an empty loop.
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.p.x, b.p.x, c.p.x}))));
      const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({a.p.x, b.p.x, c.p.x}))));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.p.y, b.p.y, c.p.y}))));
      const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({a.p.y, b.p.y, c.p.y}))));
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const glm::vec2 p(x + 0.5f, y + 0.5f);
          const float wa = ((b.p.x - p.x) * (c.p.y - p.y) - (b.p.y - p.y) * (c.p.x - p.x)) / area;
          const float wb = ((c.p.x - p.x) * (a.p.y - p.y) - (c.p.y - p.y) * (a.p.x - p.x)) / area;
          const float wc = 1.0f - wa - wb;
          if (wa < 0.0f || wb < 0.0f || wc < 0.0f) {
            continue;
          }
          // Halfway between depths 2 and 10, 1/w is 0.3 and the depth is 3.33, not 6. That is the
          // perspective-correct value.
          const float invW = wa * a.invW + wb * b.invW + wc * c.invW;
          const float z = 1.0f / invW;
          float& d = depth[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
          // At equal depth the surface drawn first stays.
          if (z >= d) {
            continue;
          }
          d = z;
          glm::vec3 colour(1.0f, 0.0f, 1.0f);
          if (!back) {
            const glm::vec2 uv = (wa * a.uvOverW + wb * b.uvOverW + wc * c.uvOverW) * z;
            // Nearest texel, no filtering. At u = 1 on a 256 wide texture the index would be 256
            // and is held at 255; coordinates outside 0 to 1 repeat the edge instead of tiling.
            const int tx = std::clamp(static_cast<int>(uv.x * texture.width()), 0, texture.width() - 1);
            const int ty = std::clamp(static_cast<int>(uv.y * texture.height()), 0, texture.height() - 1);
            colour = glm::vec3(texture.get(tx, ty)) * light;
            // Distance haze, roughly what the sky does at the horizon.
            colour = glm::mix(colour, glm::vec3(0.72f, 0.8f, 0.9f), std::clamp(z / 2500.0f, 0.0f, 0.7f));
          }
          image.set(x, y, glm::vec4(colour, 1.0f));
        }
      }
    }
  }

  Image image;
  std::vector<float> depth;
  glm::mat4 view;
  glm::mat4 projection;
  glm::vec3 eye;
};

// The rotation applies to the vertices first and the move second, so a model turns about its own
// origin.
glm::mat4 placed(glm::vec3 position, float yawRadians) {
  return glm::rotate(glm::translate(glm::mat4(1.0f), position), yawRadians, glm::vec3(0.0f, 1.0f, 0.0f));
}

// All parts share one transform with no offset per wheel, so their meshes must already be laid out
// in the car's coordinates.
void drawCar(Renderer& r, const Context& context, const glm::mat4& at) {
  for (const char* part : {"Car", "FrontLeft", "FrontRight", "RearLeft", "RearRight", "Cockpit", "Steering Wheel"}) {
    r.draw(context.meshes.at(part), at);
  }
}

void drawWorld(Renderer& r, const Context& context) {
  r.draw(context.meshes.at("Terrain"), glm::mat4(1.0f));
  r.draw(context.meshes.at("Track"), glm::mat4(1.0f));
  // The mountains are optional here; the other models have to exist.
  if (context.meshes.contains("Mountain Terrain")) {
    r.draw(context.meshes.at("Mountain Terrain"), glm::mat4(1.0f));
  }
  for (const auto& b : level::kBarrierTable) {
    // Barrier angles are already in radians, while the boards below are stored in degrees and need
    // converting.
    r.draw(context.meshes.at("Barrier"), placed({b.x, b.y, b.z}, b.angle));
  }
  for (const auto& b : level::kBoardTable) {
    r.draw(context.meshes.at(b.hundredMetres ? "100m board" : "50m board"),
           placed(b.position, glm::radians(b.rotationDegrees)));
  }
}

} // namespace

// Each block pastes its view into its own cell, at column 0 or w and row 0, h, 2h or 3h. The
// blocks also end each Renderer's life before the next one is built.
void makePreviews(Context& context) {
  constexpr int w = 800;
  constexpr int h = 450;
  Image sheet(w * 2, h * 4);
  {
    // The car faces -Z, so this eye is ahead of it and to its left; the next view looks from
    // behind on the right.
    Renderer r(w, h, {-3.4f, 1.3f, -4.6f}, {0.0f, -0.25f, -0.2f}, 35.0f);
    r.draw(context.meshes.at("Track"), glm::mat4(1.0f));
    drawCar(r, context, glm::mat4(1.0f));
    sheet.paste(r.result(), 0, 0, w, h);
  }
  {
    Renderer r(w, h, {2.8f, 1.6f, 5.2f}, {0.0f, -0.25f, -0.3f}, 35.0f);
    r.draw(context.meshes.at("Track"), glm::mat4(1.0f));
    drawCar(r, context, glm::mat4(1.0f));
    sheet.paste(r.result(), w, 0, w, h);
  }
  {
    // The driver's view from the start: eye at (0, 0.2, 0), the first-person lens of 65 degrees.
    Renderer r(w, h, {0.0f, 0.2f, 0.0f}, {0.0f, 0.2f, -10.0f}, 65.0f);
    drawWorld(r, context);
    drawCar(r, context, glm::mat4(1.0f));
    sheet.paste(r.result(), 0, h, w, h);
  }
  {
    // The raised view (0.6 above, 0.6 behind the car) into turn 1.
    Renderer r(w, h, {0.0f, 0.6f, -307.4f}, {0.0f, 0.6f, -320.0f}, 65.0f);
    drawWorld(r, context);
    // The car stands at z = -308 and faces -Z, which puts the eye at -307.4 the intended 0.6
    // behind it.
    drawCar(r, context, placed({0.0f, 0.0f, -308.0f}, 0.0f));
    sheet.paste(r.result(), w, h, w, h);
  }
  {
    Renderer r(w, h, {250.0f, 350.0f, 550.0f}, {-300.0f, 0.0f, -100.0f}, 55.0f);
    drawWorld(r, context);
    sheet.paste(r.result(), 0, 2 * h, w, h);
  }
  {
    // The west hairpin with its boards, seen from the infield.
    Renderer r(w, h, {-480.0f, 12.0f, -60.0f}, {-600.0f, 0.0f, -110.0f}, 50.0f);
    drawWorld(r, context);
    sheet.paste(r.result(), w, 2 * h, w, h);
  }
  {
    // Turn 1 from its apex kerb, looking towards the exit.
    Renderer r(w, h, {-31.3f, 1.2f, -438.7f}, {-68.9f, -0.5f, -452.4f}, 65.0f);
    drawWorld(r, context);
    sheet.paste(r.result(), 0, 3 * h, w, h);
  }
  {
    // The car on the line from the side, with the barrier behind.
    Renderer r(w, h, {-7.0f, 0.6f, 1.5f}, {1.0f, -0.1f, -1.0f}, 50.0f);
    drawWorld(r, context);
    drawCar(r, context, glm::mat4(1.0f));
    sheet.paste(r.result(), w, 3 * h, w, h);
  }
  sheet.writePng(context.root / "assetgen_previews.png");
}

} // namespace assetgen
