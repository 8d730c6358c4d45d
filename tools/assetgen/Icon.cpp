#include "Assets.h"

#include "game/level/Circuit.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen {
namespace level = orvo::level;

namespace {

// The sizes desktops look an application's icon up at (the icon theme's hicolor folders).
constexpr std::array kIconSizes{16, 24, 32, 48, 64, 128, 256, 512};
// Each size is drawn this many times larger and averaged down, for clean edges at 16 pixels.
constexpr int kSupersample = 4;

// Inside a square of side `size` with corners rounded by `radius`: 1 inside, 0 outside, a pixel's
// worth of blend at the edge.
float roundedSquareCoverage(glm::vec2 p, float size, float radius) {
  const glm::vec2 centre(size * 0.5f);
  const glm::vec2 q = glm::abs(p - centre) - glm::vec2(size * 0.5f - radius);
  const float outside = glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  return std::clamp(0.5f - outside, 0.0f, 1.0f);
}

// The circuit seen from above on an evening-blue tile: the asphalt band with a white edge and the
// start line in red, so the shape reads even at 16 pixels.
Image drawIcon(int size) {
  const float side = static_cast<float>(size * kSupersample);
  Image picture(size * kSupersample, size * kSupersample, glm::vec4(0.0f));
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const glm::vec2 p(x + 0.5f, y + 0.5f);
      const float t = p.y / side;
      const glm::vec3 colour = glm::mix(glm::vec3(0.16f, 0.27f, 0.45f), glm::vec3(0.05f, 0.09f, 0.18f), t);
      picture.set(x, y, glm::vec4(colour, roundedSquareCoverage(p, side, side * 0.18f)));
    }
  }

  const level::Circuit& circuit = level::Circuit::race();
  const std::vector<level::CentrelinePoint> points = circuit.sample(20.0f, 5.0f);
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const level::CentrelinePoint& point : points) {
    lo = glm::min(lo, point.position);
    hi = glm::max(hi, point.position);
  }
  const float margin = side * 0.2f;
  const float scale = (side - 2.0f * margin) / std::max(hi.x - lo.x, hi.y - lo.y);
  const glm::vec2 offset = glm::vec2(side * 0.5f) - (lo + hi) * 0.5f * scale;
  auto toPixel = [&](glm::vec2 position) { return position * scale + offset; };

  const float band = side * 0.065f;
  const auto stroke = [&](float width, glm::vec4 colour) {
    for (size_t i = 0; i < points.size(); ++i) {
      const glm::vec2 a = toPixel(points[i].position);
      const glm::vec2 b = toPixel(points[(i + 1) % points.size()].position);
      picture.line(a, b, width, colour);
      picture.fillCircle(a, width * 0.5f, colour);
    }
  };
  stroke(band * 1.45f, glm::vec4(0.96f, 0.96f, 0.92f, 1.0f));
  stroke(band, glm::vec4(0.22f, 0.23f, 0.25f, 1.0f));
  const glm::vec2 start = toPixel(circuit.at(0.0f).position);
  picture.fillRect(start.x - band * 0.75f, start.y - band * 0.22f, start.x + band * 0.75f, start.y + band * 0.22f,
                   glm::vec4(0.9f, 0.12f, 0.1f, 1.0f));

  // Averaged down with the colours weighted by their coverage, so the tile's edge does not darken.
  Image icon(size, size, glm::vec4(0.0f));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      glm::vec3 colour(0.0f);
      float alpha = 0.0f;
      for (int sy = 0; sy < kSupersample; ++sy) {
        for (int sx = 0; sx < kSupersample; ++sx) {
          const glm::vec4 sample = picture.get(x * kSupersample + sx, y * kSupersample + sy);
          colour += glm::vec3(sample) * sample.a;
          alpha += sample.a;
        }
      }
      const glm::vec3 average = alpha > 0.0f ? colour / alpha : glm::vec3(0.0f);
      icon.set(x, y, glm::vec4(average, alpha / static_cast<float>(kSupersample * kSupersample)));
    }
  }
  return icon;
}

} // namespace

void makeIcons(Context& context) {
  for (const int size : kIconSizes) {
    drawIcon(size).writePng(context.root / "icons" / "hicolor" / fmt::format("{}x{}", size, size) / "apps" /
                            "orvo.png");
  }
}

} // namespace assetgen
