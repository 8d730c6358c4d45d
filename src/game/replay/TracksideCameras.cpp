/*
 * Places poles around a closed circuit and decides which one shows the car. The constructor turns
 * distances along the lap into camera positions and gives each pole the stretch between the
 * midpoints to its neighbours, so the stretches join up around the lap. The director asks which
 * stretch the car is on at each call, but remembers its last cut and may stay with the earlier
 * camera.
 */
#include "TracksideCameras.h"

#include "game/level/LevelData.h"
#include "game/level/MountainHeights.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// Where the poles go, in metres along the circuit: the middle of every corner, then the straights
// filled in, then those too close to the one before thinned out.
std::vector<float> poleDistances(const level::Circuit& circuit) {
  std::vector<float> marks;
  for (const level::Corner& corner : circuit.corners())
    marks.push_back(0.5f * (corner.entry + corner.exit));
  if (marks.empty())
    marks.push_back(0.0f);
  const float length = circuit.length();
  std::vector<float> filled;
  for (size_t i = 0; i < marks.size(); ++i) {
    const float here = marks[i];
    const float next = i + 1 < marks.size() ? marks[i + 1] : marks.front() + length;
    filled.push_back(here);
    // A gap of 1000 m gives ceil(2.38) - 1 = 2 extra poles, at 333 m and 667 m into it; one of 420
    // m or less gives none. The last gap runs past the lap's end, hence the fmod.
    const int extra = static_cast<int>(std::ceil((next - here) / TracksideCameras::kLongestStretch)) - 1;
    for (int k = 1; k <= extra; ++k)
      filled.push_back(std::fmod(here + (next - here) * static_cast<float>(k) / static_cast<float>(extra + 1), length));
  }
  std::ranges::sort(filled);
  std::vector<float> kept;
  for (float mark : filled)
    if (kept.empty() || mark - kept.back() >= TracksideCameras::kShortestStretch)
      kept.push_back(mark);
  // The lap is a loop, so the last pole must also keep its distance from the first: on a 4000 m
  // lap with poles at 50 m and 3900 m the gap is 150 m, and the last one goes.
  while (kept.size() > 1 && kept.front() + length - kept.back() < TracksideCameras::kShortestStretch)
    kept.pop_back();
  return kept;
}

} // namespace

TracksideCameras::TracksideCameras(const level::Circuit& raceCircuit, const MountainHeights* mountains)
    : circuit(raceCircuit) {
  const std::vector<float> poles = poleDistances(circuit);
  const float length = circuit.length();
  for (size_t i = 0; i < poles.size(); ++i) {
    const float previous = i > 0 ? poles[i - 1] : poles.back() - length;
    const float next = i + 1 < poles.size() ? poles[i + 1] : poles.front() + length;
    const level::CentrelinePoint point = circuit.at(poles[i]);
    // Outside the corner: a left turn's outside is on the right.
    const float side = point.curvature < 0.0f ? -1.0f : 1.0f;
    const glm::vec2 ground =
        point.position + level::Circuit::right(point.heading) * side * (point.halfWidth + kSideOffset);
    float base = level::kTrackSurfaceY;
    if (mountains != nullptr)
      base = std::max(base, mountains->heightUnder(ground.x, ground.y));
    // With poles at 100, 500 and finally 3800 m on a 4000 m lap, the first one's previous is -200,
    // so from is -50, wrapped to 3950, and to is 3950 + 350 = 4300.
    float from = 0.5f * (previous + poles[i]);
    if (from < 0.0f)
      from += length;
    cameras.push_back({.position = {ground.x, base + kHeight, ground.y},
                       .from = from,
                       .to = from + 0.5f * (next - previous)});
  }
}

size_t TracksideCameras::watching(glm::vec2 position) const {
  const float along = circuit.nearest(position).point.distance;
  const float length = circuit.length();
  for (size_t i = 0; i < cameras.size(); ++i) {
    const TracksideCamera& camera = cameras[i];
    // The second test catches a car just past the start in a stretch that crosses it: 120 m counts
    // as 4120 m, inside 3950 to 4300.
    if ((along >= camera.from && along < camera.to) || (along + length >= camera.from && along + length < camera.to))
      return i;
  }
  return 0;
}

float TracksideCameras::fieldOfViewDegrees(float metres) {
  // At 100 m this gives about 4.6 degrees. The floor of 1 m keeps the division away from zero.
  const float degrees = glm::degrees(2.0f * std::atan(kFramedMetres / std::max(metres, 1.0f)));
  return std::clamp(degrees, kNarrowestDegrees, kWidestDegrees);
}

TracksideShot TracksideCameras::shot(const TracksideCamera& camera, const glm::vec3& car) {
  return {.eye = camera.position,
          .target = car,
          .fieldOfViewDegrees = fieldOfViewDegrees(glm::distance(camera.position, car))};
}

const TracksideCamera& TracksideDirector::choose(const glm::vec3& position, float seconds) {
  const std::vector<TracksideCamera>& all = cameras.getCameras();
  const size_t wanted = cameras.watching({position.x, position.z});
  const bool lost = chosen && glm::distance(all[current].position, position) > kFarthest;
  // The first call and a jump back in time cut without waiting. Otherwise, after a cut at 10 s
  // another camera has to wait until 12 s, or until the car is over 400 m from the current one.
  if (!chosen || seconds < cutAt || (wanted != current && (seconds - cutAt >= kHoldSeconds || lost))) {
    current = wanted;
    cutAt = seconds;
    chosen = true;
  }
  return all[current];
}

} // namespace orvo
