/*
 * Splits laps into sectors of equal length, either from a recorded trace or live as the car moves.
 * Each sector time is the difference between two neighbouring boundary times, so a finished lap's
 * sectors add up to its lap time, apart from rounding. The clock needs start before a lap's
 * updates and finish at the line, as each update interpolates from the previous one.
 */
#include "LapSectors.h"

#include <algorithm>
#include <numeric>

namespace orvo {

std::array<float, kSectorCount> sectorEnds(float lapLength) {
  std::array<float, kSectorCount> ends{};
  for (int i = 0; i < kSectorCount; ++i)
    ends[static_cast<size_t>(i)] = lapLength * static_cast<float>(i + 1) / kSectorCount;
  return ends;
}

SectorTimes sectorTimes(const LapTrace& trace, float lapLength) {
  SectorTimes times{};
  float start = 0.0f;
  const auto ends = sectorEnds(lapLength);
  for (size_t i = 0; i < ends.size(); ++i) {
    // The last sector takes the lap time itself, since the distance driven may differ from
    // lapLength.
    const float end = i + 1 == ends.size() ? trace.lapTime : trace.timeAt(ends[i]);
    times[i] = end - start;
    start = end;
  }
  return times;
}

std::optional<SectorTimes> bestSectors(std::span<const SectorTimes> laps) {
  if (laps.empty())
    return std::nullopt;
  SectorTimes best = laps.front();
  for (const SectorTimes& lap : laps.subspan(1))
    for (size_t i = 0; i < best.size(); ++i)
      best[i] = std::min(best[i], lap[i]);
  return best;
}

std::optional<float> theoreticalBest(std::span<const SectorTimes> laps) {
  return bestSectors(laps).transform(
      [](const SectorTimes& best) { return std::accumulate(best.begin(), best.end(), 0.0f); });
}

SectorClock::SectorClock(float lapLength) : ends(sectorEnds(lapLength)) {}

void SectorClock::start() {
  times = {};
  finished = 0;
  sectorStart = 0.0f;
  lastTime = 0.0f;
  lastDistance = 0.0f;
}

void SectorClock::update(float lapTime, float lapDistance) {
  // The last sector ends at the line, not at a distance.
  while (finished + 1 < kSectorCount && lapDistance >= ends[static_cast<size_t>(finished)]) {
    const float end = ends[static_cast<size_t>(finished)];
    const float span = lapDistance - lastDistance;
    // From 10.0 s at 98 m to 10.2 s at 102 m, an end at 100 m is crossed at 10.1 s. Without
    // forward movement the step's own time is used, which avoids dividing by zero.
    const float crossed = span > 0.0f ? lastTime + (lapTime - lastTime) * (end - lastDistance) / span : lapTime;
    times[static_cast<size_t>(finished)] = crossed - sectorStart;
    sectorStart = crossed;
    ++finished;
  }
  lastTime = lapTime;
  lastDistance = lapDistance;
}

void SectorClock::finish(float lapTime) {
  // A lap cut short of a sector's end still ends every sector at the line.
  update(lapTime, ends.back());
  // The update above has closed the earlier sectors, so sectorStart is where the last one began.
  times.back() = lapTime - sectorStart;
  finished = kSectorCount;
}

} // namespace orvo
