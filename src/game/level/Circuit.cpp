#include "Circuit.h"

#include "game/core/Speed.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace orvo::level {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

CircuitPiece straight(float length) {
  return CircuitPiece{.length = length};
}
CircuitPiece arc(float radius, float turnDegrees) {
  return CircuitPiece{.radius = radius, .turnDegrees = turnDegrees};
}

} // namespace

const Circuit& Circuit::race() {
  // Anticlockwise, about 3.06 km. The three braking zones with distance boards end at the arcs
  // after the start straight (z = -380), the west straight (x = -624) and the south straight
  // (z = 200). Arc radii stay at 30 m and above so every corner can be taken with the car's yaw
  // limit; pieces keep at least 40 m of grass between neighbouring parts of the track.
  static const Circuit circuit({
      straight(380.0f),    // start/finish straight, north
      arc(90.0f, 90.0f),   // turn 1
      straight(40.0f),     //
      arc(40.0f, 90.0f),   // into the infield
      straight(280.0f),    //
      arc(45.0f, -180.0f), // infield hairpin
      straight(230.0f),    //
      arc(40.0f, 90.0f),   //
      straight(6.0f),      //
      arc(45.0f, 90.0f),   //
      straight(158.3f),    //
      arc(60.0f, -79.2f),  // onto the west straight
      straight(228.0f),    // west straight, boards 1 and 4
      arc(35.0f, 79.2f),   // west hairpin
      straight(10.0f),     //
      arc(50.0f, 90.0f),   //
      straight(369.56f),   // back straight, east
      arc(40.0f, -90.0f),  //
      straight(180.65f),   // south straight, boards 2 and 5
      arc(30.0f, 90.0f),   //
      straight(122.6f),    //
      arc(40.0f, 90.0f),   // last corner
      straight(189.99f),   // back to the line
  });
  return circuit;
}

glm::vec2 Circuit::forward(float heading) {
  return {-std::sin(heading), -std::cos(heading)};
}
glm::vec2 Circuit::right(float heading) {
  return {std::cos(heading), -std::sin(heading)};
}

Circuit::Circuit(std::vector<CircuitPiece> chain) : pieces(std::move(chain)) {
  if (pieces.empty()) {
    throw std::invalid_argument("A circuit needs at least one piece");
  }
  glm::vec2 position{0.0f};
  float heading = 0.0f;
  for (const CircuitPiece& piece : pieces) {
    Placed p{.start = position, .heading = heading, .distance = totalLength};
    if (piece.isArc()) {
      const float turn = glm::radians(piece.turnDegrees);
      const float side = turn > 0.0f ? 1.0f : -1.0f;
      p.length = piece.radius * std::abs(turn);
      p.centre = position - side * piece.radius * right(heading);
      heading += turn;
      position = p.centre + side * piece.radius * right(heading);
    } else {
      p.length = piece.length;
      position += piece.length * forward(heading);
    }
    if (!(p.length > 0.0f)) {
      throw std::invalid_argument("Every circuit piece needs a positive length");
    }
    totalLength += p.length;
    placed.push_back(p);
  }
  end = position;
}

glm::vec2 Circuit::closureError() const {
  return end - placed.front().start;
}

CentrelinePoint Circuit::pointOnPiece(int index, float t) const {
  const CircuitPiece& piece = pieces[static_cast<size_t>(index)];
  const Placed& p = placed[static_cast<size_t>(index)];
  CentrelinePoint point{.distance = p.distance + t, .halfWidth = piece.width * 0.5f, .piece = index};
  if (piece.isArc()) {
    const float side = piece.turnDegrees > 0.0f ? 1.0f : -1.0f;
    point.heading = p.heading + side * t / piece.radius;
    point.position = p.centre + side * piece.radius * right(point.heading);
    point.curvature = side / piece.radius;
  } else {
    point.heading = p.heading;
    point.position = p.start + t * forward(p.heading);
  }
  return point;
}

CentrelinePoint Circuit::at(float distance) const {
  distance = std::fmod(distance, totalLength);
  if (distance < 0.0f) {
    distance += totalLength;
  }
  auto it =
      std::upper_bound(placed.begin(), placed.end(), distance, [](float d, const Placed& p) { return d < p.distance; });
  const int index = static_cast<int>(std::distance(placed.begin(), it)) - 1;
  const Placed& p = placed[static_cast<size_t>(std::max(index, 0))];
  return pointOnPiece(std::max(index, 0), std::clamp(distance - p.distance, 0.0f, p.length));
}

NearestPoint Circuit::nearest(glm::vec2 position) const {
  NearestPoint best{.distance = std::numeric_limits<float>::max()};
  for (size_t i = 0; i < pieces.size(); ++i) {
    const CircuitPiece& piece = pieces[i];
    const Placed& p = placed[i];
    float t = 0.0f;
    if (piece.isArc()) {
      const glm::vec2 v = position - p.centre;
      const float side = piece.turnDegrees > 0.0f ? 1.0f : -1.0f;
      if (glm::length(v) < 1e-6f) {
        t = 0.0f;
      } else {
        // The heading whose radius vector points at `position`, measured along the arc from its start.
        const glm::vec2 n = side * v / glm::length(v);
        const float heading = std::atan2(-n.y, n.x);
        float along = std::fmod(side * (heading - p.heading), 2.0f * kPi);
        if (along < 0.0f) {
          along += 2.0f * kPi;
        }
        const float span = p.length / piece.radius;
        if (along <= span) {
          t = along * piece.radius;
        } else {
          // Outside the arc's angle: whichever end is closer.
          t = (along - span < 2.0f * kPi - along) ? p.length : 0.0f;
        }
      }
    } else {
      t = std::clamp(glm::dot(position - p.start, forward(p.heading)), 0.0f, p.length);
    }
    const CentrelinePoint candidate = pointOnPiece(static_cast<int>(i), t);
    const float d = glm::distance(candidate.position, position);
    if (d < best.distance) {
      best.point = candidate;
      best.distance = d;
      best.lateral = glm::dot(position - candidate.position, right(candidate.heading));
    }
  }
  return best;
}

bool Circuit::onDrivingSurface(glm::vec2 position) const {
  const NearestPoint n = nearest(position);
  return n.distance <= n.point.halfWidth;
}

std::vector<CentrelinePoint> Circuit::sample(float straightStep, float arcStep, std::span<const float> breaks) const {
  std::vector<CentrelinePoint> points;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Placed& p = placed[i];
    std::vector<float> cuts{0.0f};
    for (float b : breaks) {
      if (b > p.distance && b < p.distance + p.length) {
        cuts.push_back(b - p.distance);
      }
    }
    cuts.push_back(p.length);
    std::sort(cuts.begin(), cuts.end());
    const float step = pieces[i].isArc() ? arcStep : straightStep;
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
      const float span = cuts[c + 1] - cuts[c];
      const int n = std::max(1, static_cast<int>(std::ceil(span / step - 1e-4f)));
      for (int k = 0; k < n; ++k) {
        points.push_back(pointOnPiece(static_cast<int>(i), cuts[c] + span * static_cast<float>(k) / n));
      }
    }
  }
  return points;
}

float Circuit::distanceToNextArc(float from) const {
  from = at(from).distance;
  for (int lap = 0; lap < 2; ++lap) {
    for (size_t i = 0; i < pieces.size(); ++i) {
      const float start = placed[i].distance + static_cast<float>(lap) * totalLength;
      if (pieces[i].isArc() && start >= from) {
        return start - from;
      }
    }
  }
  return std::numeric_limits<float>::max();
}

std::vector<Corner> Circuit::corners() const {
  // Shorter than this, a straight between two arcs is part of one corner (a double apex).
  constexpr float kShortestStraight = 20.0f;
  std::vector<Corner> found;
  float straightBefore = std::numeric_limits<float>::max();
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Placed& p = placed[i];
    if (!pieces[i].isArc()) {
      straightBefore = p.length;
      continue;
    }
    if (!found.empty() && straightBefore < kShortestStraight)
      found.back().exit = p.distance + p.length;
    else
      found.push_back({static_cast<int>(found.size()) + 1, p.distance, p.distance + p.length});
    straightBefore = 0.0f;
  }
  return found;
}

std::optional<Corner> Circuit::cornerNear(float distance, float reach) const {
  distance = at(distance).distance;
  std::optional<Corner> closest;
  float closestGap = reach;
  for (const Corner& corner : corners()) {
    // Measured both ways round, so a corner just before the start line is near the lap's first metres.
    for (const float shift : {-totalLength, 0.0f, totalLength}) {
      const float d = distance + shift;
      const float gap = d < corner.entry ? corner.entry - d : (d > corner.exit ? d - corner.exit : 0.0f);
      if (gap <= closestGap) {
        closest = corner;
        closestGap = gap;
      }
    }
  }
  return closest;
}

std::vector<BarrierPlacement> deriveBarrierRow(const Circuit& circuit) {
  // The first rows were laid by hand along the start straight, 13.5941 m right of the centre line.
  static constexpr std::array<float, 12> kFixedZ{0.0f,     -18.59f,  -37.214f, -55.853f, -74.494f, -93.172f,
                                                 -111.85f, -130.53f, -149.21f, -167.87f, -186.56f, -205.27f};
  constexpr float kOffset = 13.5941f;
  constexpr int kRows = 257;

  std::vector<BarrierPlacement> rows;
  for (float z : kFixedZ) {
    rows.push_back({kOffset, 0.0f, z, 0.0f});
  }
  // The remaining rows share what is left of the offset line equally, including the gap from the
  // last row back to row 0. On an arc the offset line is longer (outside) or shorter (inside) by
  // the factor 1 + curvature * offset.
  const std::vector<CentrelinePoint> line = circuit.sample(0.25f, 0.25f);
  std::vector<float> offsetDistance(line.size() + 1, 0.0f);
  for (size_t i = 0; i < line.size(); ++i) {
    const float next = (i + 1 < line.size()) ? line[i + 1].distance : circuit.length();
    offsetDistance[i + 1] = offsetDistance[i] + (next - line[i].distance) * (1.0f + line[i].curvature * kOffset);
  }
  auto offsetAt = [&](float distance) {
    auto it = std::upper_bound(line.begin(), line.end(), distance,
                               [](float d, const CentrelinePoint& p) { return d < p.distance; });
    const size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(std::distance(line.begin(), it) - 1, 0));
    return offsetDistance[i] + (distance - line[i].distance) * (1.0f + line[i].curvature * kOffset);
  };
  const float first = offsetAt(-kFixedZ.back());
  const float total = offsetDistance.back();
  const int spread = kRows - static_cast<int>(kFixedZ.size());
  const float spacing = (total - first) / static_cast<float>(spread + 1);
  size_t i = 0;
  for (int k = 1; k <= spread; ++k) {
    const float target = first + spacing * static_cast<float>(k);
    while (i + 1 < line.size() && offsetDistance[i + 1] <= target) {
      ++i;
    }
    const float distance = line[i].distance + (target - offsetDistance[i]) / (1.0f + line[i].curvature * kOffset);
    const CentrelinePoint p = circuit.at(distance);
    const glm::vec2 position = p.position + kOffset * Circuit::right(p.heading);
    rows.push_back({position.x, 0.0f, position.y, p.heading});
  }
  return rows;
}

std::vector<DrivingLinePoint> drivingLine(const Circuit& circuit, const CarLimits& car, float step) {
  // A corner of curvature k can be held while speed * k stays below the car's yaw limit at that
  // speed. Keep a margin and brake at what the rear wheels deliver with the brake fully on.
  const float yawRateAtRest = car.yawRateAtRest;
  const float yawFreeSpeed = toMetresPerSecond(car.steerFreeSpeedKmh);
  constexpr float kMargin = 0.9f;
  constexpr float kBraking = 7.0f;   // m/s^2
  constexpr float kTopSpeed = 80.0f; // m/s, far beyond any straight here

  std::vector<DrivingLinePoint> points;
  for (const CentrelinePoint& p : circuit.sample(step, step)) {
    const float k = std::abs(p.curvature);
    const float limit = kMargin * yawRateAtRest / (k + yawRateAtRest / yawFreeSpeed);
    points.push_back({p.position, p.heading, p.curvature, p.distance, std::min(limit, kTopSpeed)});
  }
  // Braking ahead of each corner, twice round so the last corner also limits the lap's end.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t n = points.size(); n-- > 0;) {
      const DrivingLinePoint& next = points[(n + 1) % points.size()];
      float gap = next.distance - points[n].distance;
      if (gap < 0.0f) {
        gap += circuit.length();
      }
      points[n].targetSpeedKmh = std::min(points[n].targetSpeedKmh,
                                          std::sqrt(next.targetSpeedKmh * next.targetSpeedKmh + 2.0f * kBraking * gap));
    }
  }
  for (DrivingLinePoint& p : points) {
    p.targetSpeedKmh = toKmh(p.targetSpeedKmh);
  }
  return points;
}

} // namespace orvo::level
