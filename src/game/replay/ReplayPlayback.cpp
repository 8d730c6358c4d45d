/*
 * Ties the clock to the watched lap and places a compared lap beside it by time or distance.
 */
#include "ReplayPlayback.h"

#include <stdexcept>

namespace orvo {

ReplayPlayback::ReplayPlayback(Lap watched, Lap comparedLap, const TracksideCameras& cameras)
    : lap(std::move(watched)), compared(std::move(comparedLap)), director(cameras) {
  // Other methods use the lap unchecked, so none may be null.
  if (!lap)
    throw std::invalid_argument("A replay needs a lap to play");
  clock.setDuration(lap->duration);
}

void ReplayPlayback::watch(Lap newLap) {
  if (!newLap)
    return;
  lap = std::move(newLap);
  // The clock keeps its time, held within the new lap.
  clock.setDuration(lap->duration);
}

std::optional<Pose> ReplayPlayback::comparedPose() const {
  if (!compared)
    return std::nullopt;
  const float time = alignment == ReplayAlignment::Distance ? compared->timeAt(distance()) : clock.getTime();
  return compared->stateAt(time).car.body;
}

std::optional<float> ReplayPlayback::delta() const {
  if (!compared)
    return std::nullopt;
  // At 30 s, where the compared lap came by at 29.5 s, this gives 0.5.
  return clock.getTime() - compared->timeAt(distance());
}

TracksideShot ReplayPlayback::trackside(const glm::vec3& car) {
  return TracksideCameras::shot(director.choose(car, clock.getTime()), car);
}

} // namespace orvo
