/*
 * Draws two pictures for checking the generated data by eye: a map of the circuit from above and a
 * labelled sheet of the textures. The map puts world x across and world z down, at a fixed scale,
 * and paints in layers: ground and road first, then lines, barriers, boards, speeds and labels on
 * top. The sheet shows what context.sheet holds at the time of the call, so it belongs after the
 * steps that fill it.
 */
#include "Assets.h"

#include "game/level/Circuit.h"
#include "game/level/LevelData.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace assetgen {
namespace level = orvo::level;

namespace {

void drawMap(Context& context) {
  const level::Circuit& circuit = level::Circuit::race();
  // The bounds start inside out so that the first barrier sets both. The barrier table must not be
  // empty, or the picture size below would come out negative.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const auto& b : level::kBarrierTable) {
    lo = glm::min(lo, glm::vec2(b.x, b.z));
    hi = glm::max(hi, glm::vec2(b.x, b.z));
  }
  // A margin of 60 m leaves room for the labels drawn outside the barriers.
  lo -= 60.0f;
  hi += 60.0f;
  constexpr float kScale = 2.0f; // pixels per metre
  const int w = static_cast<int>((hi.x - lo.x) * kScale);
  const int h = static_cast<int>((hi.y - lo.y) * kScale);
  Image map(w, h);
  // World (x, z) to pixels: a point 10 m right of lo lands 20 pixels in. It holds lo by reference,
  // so lo must stay as it is from here on.
  auto toPixel = [&](glm::vec2 p) { return (p - lo) * kScale; };

  // Mountains: where the height map rises above the ground.
  std::vector<char> mountain(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The reverse of toPixel, taken at the pixel's centre.
      const glm::vec2 p = lo + glm::vec2(x + 0.5f, y + 0.5f) / kScale;
      const level::NearestPoint n = circuit.nearest(p);
      // Signed distance to the road's edge, negative on the road: 4 m from the centreline with a
      // half width of 6 m gives -2.
      const float edge = n.distance - n.point.halfWidth;
      glm::vec3 c(0.27f, 0.45f, 0.18f);
      // The tests go from the outside in and later ones overwrite earlier colours, so their order
      // matters.
      if (edge < level::kVergeWidth) {
        c = glm::vec3(0.33f, 0.52f, 0.22f);
      }
      if (edge < 0.0f) {
        const bool arc = circuit.getPieces()[static_cast<size_t>(n.point.piece)].isArc();
        c = glm::vec3(0.3f);
        // Kerbs fill the outer 0.9 m on both sides of an arc and change colour every metre of lap
        // distance: 12.7 is red, 13.2 is white.
        if (-edge < 0.9f && arc) {
          c = (static_cast<int>(n.point.distance) % 2 == 0) ? glm::vec3(0.85f, 0.1f, 0.1f) : glm::vec3(0.95f);
        } else if (-edge > 0.25f && -edge < 0.4f) {
          // The white edge line shows on straights only, since the kerb branch has already taken
          // this strip on arcs.
          c = glm::vec3(0.95f);
        }
      }
      map.set(x, y, glm::vec4(c, 1.0f));
    }
  }
  // The start line at the origin, the finish line sensor, the driving direction.
  const glm::vec2 finish(level::kFinishLineCentre.x, level::kFinishLineCentre.z);
  const glm::vec2 fh(level::kFinishLineHalfExtents.x, level::kFinishLineHalfExtents.z);
  const glm::vec2 f0 = toPixel(finish - fh), f1 = toPixel(finish + fh);
  map.fillRect(f0.x, f0.y, f1.x, f1.y, glm::vec4(1.0f, 1.0f, 0.0f, 0.5f));
  // Twelve one-metre squares staggered over two rows. Adding 6 keeps the remainder from going
  // negative: i = -5 gives 1, where -5 % 2 would give -1.
  for (int i = -6; i < 6; ++i) {
    const glm::vec2 a = toPixel(glm::vec2(static_cast<float>(i), -11.0f));
    map.fillRect(a.x, a.y + ((i + 6) % 2) * kScale, a.x + kScale, a.y + ((i + 6) % 2 + 1) * kScale,
                 glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  }
  const glm::vec2 start = toPixel(glm::vec2(0.0f));
  map.fillCircle(start, 5.0f, glm::vec4(0.1f, 0.3f, 1.0f, 1.0f));
  // Driving starts towards -Z, which is up in the picture; 25 m makes a line of 50 pixels.
  map.line(start, toPixel(glm::vec2(0.0f, -25.0f)), 3.0f, glm::vec4(0.1f, 0.3f, 1.0f, 1.0f));
  map.text("START", context.monoFont, start + glm::vec2(-40.0f, 0.0f), 18.0f, glm::vec4(1.0f));

  // Barriers: 20 m x 0.8 m footprints.
  for (size_t i = 0; i < level::kBarrierTable.size(); ++i) {
    const auto& b = level::kBarrierTable[i];
    const glm::vec2 c(b.x, b.z);
    const glm::vec2 f = level::Circuit::forward(b.angle);
    const glm::vec2 r = level::Circuit::right(b.angle);
    map.line(toPixel(c - 10.0f * f), toPixel(c + 10.0f * f), 0.8f * kScale, glm::vec4(0.2f, 0.35f, 0.95f, 1.0f));
    map.fillCircle(toPixel(c + 0.0f * r), 1.5f, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // Numbering every sixteenth barrier keeps the labels readable while still letting a table row
    // be found.
    if (i % 16 == 0) {
      map.text(std::to_string(i), context.monoFont, toPixel(c + 14.0f * r), 16.0f, glm::vec4(1.0f));
    }
  }
  // Boards: 4 m x 1 m collision boxes.
  for (const auto& board : level::kBoardTable) {
    const float a = glm::radians(board.rotationDegrees);
    const glm::vec2 c(board.position.x, board.position.z);
    // The board's own x axis after a turn about Y, in (x, z). At 90 degrees it is (0, -1),
    // matching how a rotation matrix about Y would turn the model.
    const glm::vec2 across(std::cos(a), -std::sin(a));
    map.line(toPixel(c - 2.0f * across), toPixel(c + 2.0f * across), 1.0f * kScale, glm::vec4(1.0f, 0.55f, 0.0f, 1.0f));
    map.text(board.hundredMetres ? "100" : "50", context.monoFont, toPixel(c - 9.0f * across), 16.0f,
             glm::vec4(1.0f, 0.8f, 0.2f, 1.0f));
  }
  // Corner speeds of the driving line.
  const auto line = level::drivingLine(circuit, level::kCarLimits, 2.0f);
  // Comparing i + 1 avoids an unsigned underflow on an empty line. The last point is not joined
  // back to the first.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    map.line(toPixel(line[i].position), toPixel(line[i + 1].position), 1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.35f));
  }
  // Labels each arc with its lowest target speed, placed where the driving line reaches it.
  for (size_t p = 0; p < circuit.getPieces().size(); ++p) {
    if (!circuit.getPieces()[p].isArc()) {
      continue;
    }
    float slowest = 1e9f;
    glm::vec2 where(0.0f);
    for (const auto& point : line) {
      // The nearest-point search comes last so that it runs only for points that would lower the
      // minimum.
      if (std::abs(point.curvature) > 0.0f && point.targetSpeedKmh < slowest &&
          circuit.nearest(point.position).point.piece == static_cast<int>(p)) {
        slowest = point.targetSpeedKmh;
        where = point.position;
      }
    }
    map.text(fmt::format("{:.0f}", slowest), context.monoFont, toPixel(where), 16.0f,
             glm::vec4(0.9f, 0.9f, 0.2f, 1.0f));
  }
  // Corner numbers on the inside of each corner, as the game names them when a lap is lost there.
  for (const level::Corner& corner : circuit.corners()) {
    // The middle by distance along the lap, not the tightest point: entry 100 and exit 160 give
    // 130.
    const level::CentrelinePoint apex = circuit.at((corner.entry + corner.exit) * 0.5f);
    // Positive curvature puts the label to the left of the heading, other values to the right, 30
    // m from the centreline.
    const float inside = apex.curvature > 0.0f ? -1.0f : 1.0f;
    map.text(fmt::format("T{}", corner.number), context.monoFont,
             toPixel(apex.position + inside * 30.0f * level::Circuit::right(apex.heading)), 22.0f,
             glm::vec4(0.55f, 0.95f, 1.0f, 1.0f));
  }
  map.text(fmt::format("lap {:.0f} m", circuit.length()), context.monoFont, glm::vec2(w * 0.5f, 24.0f), 22.0f,
           glm::vec4(1.0f));
  map.writePng(context.root / "assetgen_map.png");
}

void drawSheet(Context& context) {
  constexpr int cell = 256;
  constexpr int label = 24;
  constexpr int columns = 6;
  // Division rounded up: 13 pictures need (13 + 5) / 6 = 3 rows.
  const int rows = static_cast<int>((context.sheet.size() + columns - 1) / columns);
  Image sheet(columns * cell, rows * (cell + label), glm::vec4(0.35f, 0.35f, 0.38f, 1.0f));
  for (size_t i = 0; i < context.sheet.size(); ++i) {
    const auto& [name, image] = context.sheet[i];
    const int x = static_cast<int>(i % columns) * cell;
    // Picture 7 goes to column 1, row 1, at pixel (256, 280).
    const int y = static_cast<int>(i / columns) * (cell + label);
    // Keep the aspect ratio; show transparency over a checker.
    const float scale =
        std::min(static_cast<float>(cell - 8) / image.width(), static_cast<float>(cell - 8) / image.height());
    // At least one pixel, because a very thin picture would vanish: 1024 x 2 scales by about 0.24
    // and its height would round down to 0. Small pictures are enlarged to fill the cell.
    const int tw = std::max(1, static_cast<int>(image.width() * scale));
    const int th = std::max(1, static_cast<int>(image.height() * scale));
    const int ox = x + (cell - tw) / 2;
    const int oy = y + (cell - th) / 2;
    for (int py = 0; py < th; ++py) {
      for (int px = 0; px < tw; ++px) {
        const bool dark = ((px / 8) + (py / 8)) % 2 == 0;
        sheet.set(ox + px, oy + py, dark ? glm::vec4(0.2f, 0.2f, 0.2f, 1.0f) : glm::vec4(0.3f, 0.3f, 0.3f, 1.0f));
      }
    }
    // The picture is resized on its own clear canvas first, so its alpha survives and can then be
    // laid over the checker.
    Image scaled(tw, th, glm::vec4(0.0f));
    scaled.paste(image, 0, 0, tw, th);
    for (int py = 0; py < th; ++py) {
      for (int px = 0; px < tw; ++px) {
        // The colour is passed as opaque and the alpha separately, so the alpha is handed over
        // only once.
        sheet.blend(ox + px, oy + py, glm::vec4(glm::vec3(scaled.get(px, py)), 1.0f), scaled.get(px, py).a);
      }
    }
    sheet.text(name, context.monoFont, glm::vec2(x + cell * 0.5f, y + cell + label * 0.5f), 14.0f, glm::vec4(1.0f));
  }
  sheet.writePng(context.root / "assetgen_textures.png");
}

} // namespace

void makeReview(Context& context) {
  drawMap(context);
  drawSheet(context);
}

} // namespace assetgen
