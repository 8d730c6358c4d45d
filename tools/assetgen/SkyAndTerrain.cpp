#include "Assets.h"

#include "game/level/Circuit.h"
#include "game/level/LevelData.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace assetgen {
namespace level = orvo::level;
namespace {

// The direction a cube face pixel looks along (Vulkan's cube-map face conventions; faces in the
// order +X, -X, +Y, -Y, +Z, -Z, s to the right and t downwards).
glm::vec3 cubeDirection(int face, float s, float t) {
  const float sc = 2.0f * s - 1.0f;
  const float tc = 2.0f * t - 1.0f;
  switch (face) {
  case 0:
    return glm::normalize(glm::vec3(1.0f, -tc, -sc));
  case 1:
    return glm::normalize(glm::vec3(-1.0f, -tc, sc));
  case 2:
    return glm::normalize(glm::vec3(sc, 1.0f, tc));
  case 3:
    return glm::normalize(glm::vec3(sc, -1.0f, -tc));
  case 4:
    return glm::normalize(glm::vec3(sc, -tc, 1.0f));
  default:
    return glm::normalize(glm::vec3(-sc, -tc, -1.0f));
  }
}

glm::vec3 skyColour(glm::vec3 d, glm::vec3 sun) {
  const float elevation = std::asin(std::clamp(d.y, -1.0f, 1.0f));
  const glm::vec3 zenith(0.18f, 0.36f, 0.72f);
  const glm::vec3 horizon(0.70f, 0.80f, 0.90f);
  const glm::vec3 below(0.52f, 0.56f, 0.58f);
  glm::vec3 c;
  if (elevation >= 0.0f) {
    c = glm::mix(horizon, zenith, std::pow(std::min(1.0f, elevation / 1.2f), 0.55f));
  } else {
    c = glm::mix(horizon, below, smoothstep(0.0f, 0.25f, -elevation));
  }
  // Clouds on a plane high above, thinning towards the horizon.
  if (d.y > 0.02f) {
    const glm::vec2 p = glm::vec2(d.x, d.z) / (d.y + 0.08f) * 1.6f;
    const float cloud = smoothstep(0.52f, 0.78f, fbm(p.x + 13.0f, p.y - 7.0f, 6, 61));
    const float fade = smoothstep(0.02f, 0.25f, d.y);
    c = glm::mix(c, glm::vec3(0.96f, 0.97f, 0.98f), cloud * fade * 0.85f);
  }
  // Sun: a hot core, a tight glow and a wide warm haze.
  const float angle = std::acos(std::clamp(glm::dot(d, sun), -1.0f, 1.0f));
  c += glm::vec3(1.0f, 0.95f, 0.85f) * (std::exp(-angle / 0.035f) * 1.2f);
  c += glm::vec3(1.0f, 0.85f, 0.6f) * (std::exp(-angle / 0.25f) * 0.35f);
  // Only the sun's disc itself is pure white; the glow around it stops just short.
  return angle < 0.012f ? glm::vec3(1.0f) : glm::min(c, glm::vec3(0.97f));
}

// A round sprite: `profile(r)` gives colour and alpha for the distance r (0 centre, 1 edge).
template <typename F> Image sprite(int size, F profile) {
  Image image(size, size, glm::vec4(0.0f));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const glm::vec2 p((x + 0.5f) / size * 2.0f - 1.0f, (y + 0.5f) / size * 2.0f - 1.0f);
      image.set(x, y, profile(glm::length(p), std::atan2(p.y, p.x)));
    }
  }
  return image;
}

glm::vec3 spectrum(float t) {
  // Red outside, violet inside.
  return glm::clamp(
      glm::vec3(std::abs(t * 6.0f - 3.0f) - 1.0f, 2.0f - std::abs(t * 6.0f - 2.0f), 2.0f - std::abs(t * 6.0f - 4.0f)),
      0.0f, 1.0f);
}

} // namespace

void makeSkyAndFlares(Context& context) {
  const glm::vec3 sun = glm::normalize(orvo::kSunPosition);
  constexpr int faceSize = 512;
  for (int face = 0; face < 6; ++face) {
    Image image(faceSize, faceSize);
    for (int y = 0; y < faceSize; ++y) {
      for (int x = 0; x < faceSize; ++x) {
        const glm::vec3 d = cubeDirection(face, (x + 0.5f) / faceSize, (y + 0.5f) / faceSize);
        image.set(x, y, glm::vec4(skyColour(d, sun), 1.0f));
      }
    }
    const std::string name = "cubemap9 texture " + std::to_string(face + 1);
    image.writePng(context.textures() / (name + ".png"));
    context.keep(name, image);
  }

  const Image glow = sprite(256, [](float r, float) {
    const float a = std::clamp(std::exp(-r * 4.0f) * 1.1f - 0.02f, 0.0f, 1.0f) * smoothstep(1.0f, 0.85f, r);
    return glm::vec4(1.0f, 0.92f + 0.08f * (1.0f - r), 0.75f + 0.25f * (1.0f - r), a);
  });
  // The flare's pictures are added onto the view, so they are mostly clear: thin, faint rings with
  // soft edges, which read as light scattered in the lens round the sun's axis rather than a
  // tint laid over the road and the car.
  const Image halo = sprite(256, [](float r, float) {
    const float a = std::exp(-std::pow((r - 0.8f) / 0.03f, 2.0f)) * 0.45f;
    return glm::vec4(1.0f, 0.95f, 0.85f, std::clamp(a, 0.0f, 1.0f));
  });
  const Image ghost = sprite(256, [](float r, float angle) {
    // A faint hexagonal aperture image, clearer in the middle, with a soft rim.
    const float hex = r * std::cos(std::fmod(angle + 2.0f * kPi, kPi / 3.0f) - kPi / 6.0f) / std::cos(kPi / 6.0f);
    const float body = smoothstep(0.82f, 0.74f, hex) * (0.08f + 0.12f * hex);
    const float rim = std::exp(-std::pow((hex - 0.74f) / 0.04f, 2.0f)) * 0.3f;
    return glm::vec4(0.75f, 0.9f, 1.0f, std::clamp(body + rim, 0.0f, 1.0f));
  });
  const Image rainbow = sprite(256, [](float r, float) {
    // A thin spectrum, red outside, fading out within a few hundredths of the radius either side.
    const float t = std::clamp((r - 0.74f) / 0.12f, 0.0f, 1.0f);
    const float a = std::exp(-std::pow((r - 0.8f) / 0.025f, 2.0f)) * 0.35f;
    return glm::vec4(spectrum(1.0f - t) * 0.8f + 0.2f, std::clamp(a, 0.0f, 1.0f));
  });
  const std::pair<const char*, const Image*> sprites[] = {
      {"sun_glow", &glow}, {"flare_halo", &halo}, {"flare_ghost", &ghost}, {"flare_halo_rgb", &rainbow}};
  for (const auto& [name, image] : sprites) {
    image->writePng(context.textures() / (std::string(name) + ".png"));
    context.keep(name, *image);
  }
}

void makeMountains(Context& context) {
  // The valley floor (height 0) holds the circuit and its surroundings; beyond them the ground
  // climbs into ridges. Heights are fractions of the full 16-bit range.
  const orvo::level::Circuit& circuit = orvo::level::Circuit::race();
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const auto& p : circuit.sample(10.0f, 5.0f)) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
  }
  lo -= 80.0f;
  hi += 80.0f;
  const int n = level::kMountainGridSize;
  std::vector<float> height(static_cast<size_t>(n) * static_cast<size_t>(n));
  for (int row = 0; row < n; ++row) {
    for (int column = 0; column < n; ++column) {
      const glm::vec2 p = level::mountainGroundPosition(column, row);
      const glm::vec2 outside = glm::max(glm::max(lo - p, p - hi), glm::vec2(0.0f));
      const float d = glm::length(outside);
      const float rise = smoothstep(40.0f, 900.0f, d);
      const float ridges = 1.0f - std::abs(fbm(p.x / 700.0f, p.y / 700.0f, 6, 71) * 2.0f - 1.0f);
      const float hills = fbm(p.x / 260.0f + 5.0f, p.y / 260.0f, 5, 72);
      const float h = rise * (0.3f + 0.5f * ridges * ridges + 0.3f * (hills - 0.5f));
      height[static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(column)] =
          std::clamp(h, 0.0f, 1.0f);
    }
  }
  std::vector<uint16_t> samples(height.size());
  Image preview(n, n);
  Image colour(n, n);
  const float metresPerUnit = level::kMountainHeightScale * level::kMountainScale.y;
  for (int row = 0; row < n; ++row) {
    for (int column = 0; column < n; ++column) {
      const size_t i = static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(column);
      samples[i] = static_cast<uint16_t>(std::lround(height[i] * 65535.0f));
      preview.set(column, row, glm::vec4(glm::vec3(height[i]), 1.0f));
      // Colour from height and steepness: meadows low, rock on slopes, snow on the tops.
      auto at = [&](int c, int r) {
        return height[static_cast<size_t>(std::clamp(r, 0, n - 1)) * static_cast<size_t>(n) +
                      static_cast<size_t>(std::clamp(c, 0, n - 1))];
      };
      const float dx = (at(column + 1, row) - at(column - 1, row)) * metresPerUnit / (2.0f * level::kMountainScale.x);
      const float dz = (at(column, row + 1) - at(column, row - 1)) * metresPerUnit / (2.0f * level::kMountainScale.z);
      const float slope = std::sqrt(dx * dx + dz * dz);
      const float metres = level::kMountainPosition.y + height[i] * metresPerUnit;
      const glm::vec2 p = level::mountainGroundPosition(column, row);
      const float variation = fbm(p.x / 40.0f, p.y / 40.0f, 4, 73);
      glm::vec3 grass = glm::mix(glm::vec3(0.22f, 0.36f, 0.13f), glm::vec3(0.34f, 0.44f, 0.18f), variation);
      glm::vec3 rock = glm::mix(glm::vec3(0.38f, 0.35f, 0.32f), glm::vec3(0.55f, 0.52f, 0.48f), variation);
      glm::vec3 snow(0.93f, 0.95f, 0.98f);
      glm::vec3 c = glm::mix(grass, rock, smoothstep(0.35f, 0.8f, slope) * smoothstep(5.0f, 40.0f, metres));
      c = glm::mix(c, rock, smoothstep(90.0f, 150.0f, metres + 30.0f * (variation - 0.5f)));
      c = glm::mix(c, snow,
                   smoothstep(190.0f, 230.0f, metres + 40.0f * (variation - 0.5f)) *
                       (1.0f - 0.6f * smoothstep(0.9f, 1.6f, slope)));
      colour.set(column, row, glm::vec4(c, 1.0f));
    }
  }
  writeGray16Png(context.textures() / "heightmap.png", n, n, samples);
  // The terrain shaders displace the grid by the same scale the heights were made for.
  std::filesystem::create_directories(context.shaders());
  std::ofstream(context.shaders() / "terrain_height.inc.glsl", std::ios::trunc)
      << "// Written by the asset generator from the level data: height map sample 1.0 in grid units.\n"
      << fmt::format("const float kMountainHeightScale = {:.6f};\n", level::kMountainHeightScale);
  // A coarse mesh of the mountains for the preview renders only (the game displaces a grid on the GPU).
  Mesh preview3d;
  constexpr int step = 8;
  for (int row = 0; row + step < n; row += step) {
    for (int column = 0; column + step < n; column += step) {
      auto corner = [&](int c, int r) {
        const glm::vec2 p = level::mountainGroundPosition(c, r);
        const float y =
            level::kMountainPosition.y +
            height[static_cast<size_t>(r) * static_cast<size_t>(n) + static_cast<size_t>(c)] * metresPerUnit;
        return glm::vec3(p.x, y, p.y);
      };
      const float u0 = static_cast<float>(column) / (n - 1), u1 = static_cast<float>(column + step) / (n - 1);
      const float v0 = static_cast<float>(row) / (n - 1), v1 = static_cast<float>(row + step) / (n - 1);
      preview3d.addQuad(corner(column, row + step), corner(column + step, row + step), corner(column + step, row),
                        corner(column, row), glm::vec2(u0, v1), glm::vec2(u1, v1), glm::vec2(u1, v0),
                        glm::vec2(u0, v0));
    }
  }
  context.meshes.insert_or_assign("Mountain Terrain", Context::Model{preview3d, colour});
  colour.writeJpg(context.textures() / "heightmap texture 7.jpg", 90);
  context.keep("heightmap", preview);
  context.keep("heightmap texture 7", colour);
}

} // namespace assetgen
