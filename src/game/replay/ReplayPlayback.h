#pragma once

#include "ReplayClock.h"
#include "ReplayLap.h"
#include "TracksideCameras.h"

#include <memory>
#include <optional>

namespace orvo {

// How the lap compared with is placed beside the one watched: where it was at the same distance
// along the lap (side by side, the gap shown as time), or at the same time into its lap.
enum class ReplayAlignment { Distance, Time };

// One lap played back, and the lap it is compared with: the clock, the race's state at the
// clock's moment, where the compared lap's car is, the time between the two, and the trackside
// camera watching the car. Reads only recorded laps: no window, GPU or sound.
class ReplayPlayback {
public:
  using Lap = std::shared_ptr<const ReplayLap>;

  // `lap` is required; compared may be none.
  ReplayPlayback(Lap lap, Lap compared, const TracksideCameras& cameras);

  // The real time since the last frame.
  void advance(float realSeconds) { clock.advance(realSeconds); }
  ReplayClock& getClock() { return clock; }
  const ReplayClock& getClock() const { return clock; }
  // To where the lap first reached `metres` along it.
  void seekDistance(float metres) { clock.seek(lap->timeAt(metres)); }

  void watch(Lap newLap);
  void compareWith(Lap newCompared) { compared = std::move(newCompared); }
  void setAlignment(ReplayAlignment newAlignment) { alignment = newAlignment; }
  ReplayAlignment getAlignment() const { return alignment; }

  const ReplayLap& getLap() const { return *lap; }
  const Lap& getLapShared() const { return lap; }
  const ReplayLap* getCompared() const { return compared.get(); }

  // The race at the clock's moment.
  RaceState state() const { return lap->stateAt(clock.getTime()); }
  float distance() const { return lap->distanceAt(clock.getTime()); }
  // Where the compared lap's car is, aligned as set; none without a compared lap.
  std::optional<Pose> comparedPose() const;
  // Seconds the watched lap is behind the compared one at the same distance (negative: ahead).
  std::optional<float> delta() const;
  // The trackside camera's view of the car at `car` now (the director holds a camera a while after a
  // cut).
  TracksideShot trackside(const glm::vec3& car);

private:
  Lap lap;
  Lap compared;
  ReplayClock clock;
  ReplayAlignment alignment = ReplayAlignment::Distance;
  TracksideDirector director;
};

} // namespace orvo
