#pragma once

#include "LapTrace.h"

#include <array>
#include <optional>
#include <span>

namespace orvo {

inline constexpr int kSectorCount = 3;
using SectorTimes = std::array<float, kSectorCount>;

// Where the sectors end, in metres from the line: the lap's centre line in three equal parts, the
// last one ending at the line itself.
std::array<float, kSectorCount> sectorEnds(float lapLength);

// How long each sector of a recorded lap took.
SectorTimes sectorTimes(const LapTrace& trace, float lapLength);

// Each sector's fastest time over the laps; none without laps.
std::optional<SectorTimes> bestSectors(std::span<const SectorTimes> laps);
// The lap a driver could do putting together the fastest time of each sector over the laps.
std::optional<float> theoreticalBest(std::span<const SectorTimes> laps);

// Times the sectors of the lap being driven: a sector ends in the frame its end distance is
// passed, at the moment interpolated between that frame and the one before.
class SectorClock {
public:
  explicit SectorClock(float lapLength);

  void start();
  void update(float lapTime, float lapDistance);
  // The line: the last sector ends at the lap time.
  void finish(float lapTime);

  // Each finished sector's time, in order; empty where the lap has not got that far.
  const std::array<std::optional<float>, kSectorCount>& getTimes() const { return times; }

private:
  std::array<float, kSectorCount> ends;
  std::array<std::optional<float>, kSectorCount> times;
  int finished = 0;
  float sectorStart = 0.0f;
  float lastTime = 0.0f;
  float lastDistance = 0.0f;
};

} // namespace orvo
