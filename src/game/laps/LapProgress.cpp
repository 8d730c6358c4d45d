#include "LapProgress.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace orvo {

namespace {

constexpr float kPointSpacing = 1.0f; // metres
// Points searched behind and ahead of the last nearest one: a car covers far less than this in a
// frame, and two parts of the circuit are never this close along the line.
constexpr size_t kSearchBehind = 8;
constexpr size_t kSearchAhead = 40;

} // namespace

LapProgress::LapProgress(const level::Circuit& track)
    : circuit(track), points(track.sample(kPointSpacing, kPointSpacing)) {
  reset(points.front().position);
}

void LapProgress::reset(glm::vec2 position) {
  const auto closest = std::ranges::min_element(points, {}, [&](const level::CentrelinePoint& point) {
    return glm::distance(position, point.position);
  });
  nearest = static_cast<size_t>(std::distance(points.begin(), closest));
  laps = 0;
  along = 0.0f;
  origin = 0.0f;
  update(position);
  origin = along;
}

void LapProgress::update(glm::vec2 position) {
  const size_t count = points.size();
  size_t best = nearest;
  float bestDistance = glm::distance(position, points[nearest].position);
  for (size_t step = count - kSearchBehind; step <= count + kSearchAhead; ++step) {
    const size_t candidate = (nearest + step) % count;
    const float distance = glm::distance(position, points[candidate].position);
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  // Crossing the start line moves the nearest point from the end of the list to its beginning.
  if (best + count / 2 < nearest)
    ++laps;
  else if (nearest + count / 2 < best)
    --laps;
  nearest = best;

  // Between two points: how far past (or short of) the nearest one the car is along its heading.
  const level::CentrelinePoint& point = points[nearest];
  const float offset = glm::dot(position - point.position, level::Circuit::forward(point.heading));
  along = point.distance + std::clamp(offset, -kPointSpacing, kPointSpacing);
}

float LapProgress::alongCircuit() const {
  const float wrapped = std::fmod(along, circuit.length());
  return wrapped < 0.0f ? wrapped + circuit.length() : wrapped;
}

} // namespace orvo
