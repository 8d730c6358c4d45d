/*
 * Answers questions about a recorded lap at any moment or distance, without changing it. A time
 * goes through framesAround, which picks two neighbouring frames and a fraction between them;
 * stateAt and distanceAt blend the frames by it. timeAt goes the other way, searching the frames
 * by distance. No position is remembered between calls, so times can be asked for in any order,
 * forwards or backwards.
 */
#include "ReplayLap.h"

#include "game/car/SteeringWheelTurn.h"
#include "game/car/Wheel.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// Whether a pedal or the steering is held far enough to light the input display's key.
constexpr float kHeldInput = 0.05f;

// Exact at both ends, so a frame's own moment gives the frame's values.
float mix(float a, float b, float t) {
  // The shorter a + t * (b - a) can miss b by rounding at t = 1.
  return (1.0f - t) * a + t * b;
}

Pose mix(const Pose& a, const Pose& b, float t) {
  // The ends are returned untouched, as slerp could round a rotation even there.
  if (t == 0.0f || t == 1.0f)
    return t == 0.0f ? a : b;
  return {glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t)};
}

// The two frames around `time` and how far between them it lies.
struct Between {
  size_t before = 0;
  size_t after = 0;
  float t = 0.0f;
};

// Needs at least one frame, or the subtraction below wraps; stateAt and distanceAt return early
// for an empty lap. At 0.025 s, 0.025 * 60 = 1.5 gives frames 1 and 2 with t = 0.5.
Between framesAround(const ReplayLap& lap, float time) {
  const size_t last = lap.frames.size() - 1;
  if (time <= 0.0f || last == 0)
    return {};
  if (time >= lap.duration)
    return {last, last, 0.0f};
  // A frame's own moment, give or take the rounding of its time, is that frame.
  constexpr float kSnap = 1e-3f;
  // Rounding may put frame 3's own time at 2.9999 intervals, and the added kSnap still lands it on
  // 3. The min keeps before + 1 within the frames.
  const size_t before = std::min(static_cast<size_t>(time / ReplayLap::kInterval + kSnap), last - 1);
  const float span = lap.frameTime(before + 1) - lap.frameTime(before);
  float t = span > 0.0f ? std::clamp((time - lap.frameTime(before)) / span, 0.0f, 1.0f) : 0.0f;
  if (t < kSnap)
    t = 0.0f;
  else if (t > 1.0f - kSnap)
    t = 1.0f;
  return {before, before + 1, t};
}

} // namespace

float ReplayLap::frameTime(size_t index) const {
  // Written as index + 1 so that an empty lap does not wrap; an index past the end also gives the
  // duration.
  return index + 1 >= frames.size() ? duration : static_cast<float>(index) * kInterval;
}

RaceState ReplayLap::stateAt(float time) const {
  RaceState state;
  state.boards = startBoards;
  if (frames.empty())
    return state;
  const Between at = framesAround(*this, time);
  const ReplayFrame& a = frames[at.before];
  const ReplayFrame& b = frames[at.after];
  // Flags, gear and counts have no halfway value, so they jump from one frame to the other at the
  // middle.
  const ReplayFrame& nearer = at.t < 0.5f ? a : b;
  const float t = at.t;

  CarState& car = state.car;
  car.body = mix(a.body, b.body, t);
  car.axis = car.body.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  for (size_t i = 0; i < car.wheels.size(); ++i) {
    WheelState& wheel = car.wheels[i];
    wheel.steerAngle = mix(a.wheelSteer[i], b.wheelSteer[i], t);
    // Spin angles wrap, so mixing them could turn a wheel backwards. From 3.0 to -3.0 with a roll
    // of 0.28, halfway is 3.0 + 0.14 = 3.14, where a mix would give 0. At t = 1 the stored spin is
    // used, free of the sum's rounding.
    wheel.spinAngle = t == 1.0f ? b.wheelSpin[i] : a.wheelSpin[i] + t * b.wheelRoll[i];
    wheel.shine = mix(a.wheelShine[i], b.wheelShine[i], t);
    wheel.pose = wheelPose(car.body, kWheelMountPoints[i], wheel.steerAngle, wheel.spinAngle);
  }
  car.steeringWheelAngle = mix(a.steeringWheelAngle, b.steeringWheelAngle, t);
  car.steeringWheel = steeringWheelPose(car.body, SteeringWheelTurn::kHub, car.steeringWheelAngle);
  car.speed = mix(a.speed, b.speed, t);
  car.engineRpm = mix(a.rpm, b.rpm, t);
  car.engineFailed = nearer.engineFailed;
  car.gear = nearer.gear;
  car.controls = {.throttle = mix(a.controls.throttle, b.controls.throttle, t),
                  .brake = mix(a.controls.brake, b.controls.brake, t),
                  .steering = mix(a.controls.steering, b.controls.steering, t)};
  // Derived from the blended controls, not recorded: positive steering lights the left key,
  // negative the right, and exactly 0.05 lights none.
  car.keys = {.throttle = car.controls.throttle > kHeldInput,
              .brake = car.controls.brake > kHeldInput,
              .steerLeft = car.controls.steering > kHeldInput,
              .steerRight = car.controls.steering < -kHeldInput};
  car.forwardAcceleration = mix(a.forwardAcceleration, b.forwardAcceleration, t);
  car.sidewaysAcceleration = mix(a.sidewaysAcceleration, b.sidewaysAcceleration, t);
  car.tyreSlip = mix(a.tyreSlip, b.tyreSlip, t);

  // The boards as the frame before left them, those moving on towards the frame after.
  const uint32_t movesEnd = a.boardMovesEnd;
  // Replays the moves from the line on, in order, so a board's later move overwrites its earlier
  // one. The work grows with the moves made so far.
  for (uint32_t i = 0; i < movesEnd; ++i)
    if (boardMoves[i].board < state.boards.size())
      state.boards[boardMoves[i].board] = boardMoves[i].pose;
  // Blends from where the loop above left the board. Held at the lap's end, both frames are the
  // last and this loop does nothing.
  for (uint32_t i = movesEnd; i < b.boardMovesEnd; ++i)
    if (boardMoves[i].board < state.boards.size())
      state.boards[boardMoves[i].board] = mix(state.boards[boardMoves[i].board], boardMoves[i].pose, t);

  const float seconds = std::clamp(time, 0.0f, duration);
  state.step = at.t < 0.5f ? at.before : at.after;
  state.seconds = seconds;
  state.lap = {.running = lapTime.has_value(),
               .lapSeconds = seconds,
               .lapValid = nearer.lapValid,
               .offTrack = nearer.offTrack,
               .linePasses = number,
               .distance = mix(a.distance, b.distance, t)};
  state.barrierHits = nearer.barrierHits;
  state.boardsSmashed = nearer.boardsSmashed;
  state.lastHitSpeed = nearer.lastHitSpeed;
  return state;
}

float ReplayLap::timeAt(float distance) const {
  if (frames.empty() || distance <= frames.front().distance)
    return 0.0f;
  // The first frame at or beyond the distance, so a car that stood still gives the moment it
  // arrived. It cannot be the first frame, which was ruled out above, so after - 1 exists. Between
  // frames at 10 m and 12 m, 11.5 m gives t = 0.75.
  const auto after = std::ranges::lower_bound(frames, distance, {}, &ReplayFrame::distance);
  if (after == frames.end())
    return duration;
  const size_t index = static_cast<size_t>(after - frames.begin());
  const float span = after->distance - (after - 1)->distance;
  const float t = span > 0.0f ? (distance - (after - 1)->distance) / span : 1.0f;
  return mix(frameTime(index - 1), frameTime(index), t);
}

float ReplayLap::distanceAt(float time) const {
  if (frames.empty())
    return 0.0f;
  const Between at = framesAround(*this, time);
  return mix(frames[at.before].distance, frames[at.after].distance, at.t);
}

size_t ReplayLap::memoryBytes() const {
  // Capacities are counted, not sizes, since reserved room takes memory too.
  return sizeof(ReplayLap) + startBoards.capacity() * sizeof(Pose) + frames.capacity() * sizeof(ReplayFrame) +
         boardMoves.capacity() * sizeof(BoardMove);
}

} // namespace orvo
