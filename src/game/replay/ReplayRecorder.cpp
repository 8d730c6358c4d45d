#include "ReplayRecorder.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// The change of a wrapped angle, taken the short way round.
float angleStep(float from, float to) {
  const float turn = glm::two_pi<float>();
  return std::remainder(to - from, turn);
}

} // namespace

void ReplayRecorder::start(int number, bool autopilot, const RaceState& atLine, float distance) {
  lap = {.number = number, .autopilot = autopilot, .startBoards = atLine.boards};
  startSeconds = atLine.seconds;
  startBarrierHits = atLine.barrierHits;
  startBoardsSmashed = atLine.boardsSmashed;
  boards = atLine.boards;
  for (size_t i = 0; i < lastSpin.size(); ++i)
    lastSpin[i] = atLine.car.wheels[i].spinAngle;
  roll = {};
  lap.frames.push_back(frameOf(atLine, distance));
  lastFrameFixed = true;
}

bool ReplayRecorder::record(const RaceState& now, float distance) {
  const auto seconds = static_cast<float>(now.seconds - startSeconds);
  if (seconds > kLongestLap)
    return false;
  addRoll(now);
  // The next fixed moment is due once the step reaches it (within rounding of the step's time).
  const size_t fixedFrames = lastFrameFixed ? lap.frames.size() : lap.frames.size() - 1;
  const float due = static_cast<float>(fixedFrames) * ReplayLap::kInterval;
  if (!lastFrameFixed)
    lap.frames.pop_back();
  lastFrameFixed = seconds + 1e-4f >= due;
  noteBoards(now);
  lap.frames.push_back(frameOf(now, distance));
  if (lastFrameFixed)
    roll = {};
  // Between two fixed moments the latest step stands as the lap's end, so the lap so far plays to it.
  lap.duration = lastFrameFixed ? due : seconds;
  return true;
}

ReplayLap ReplayRecorder::finish(const RaceState& atLine, float distance, std::optional<float> lapTime) {
  record(atLine, distance);
  lap.duration = static_cast<float>(atLine.seconds - startSeconds);
  lap.lapTime = lapTime;
  lap.frames.shrink_to_fit();
  lap.boardMoves.shrink_to_fit();
  ReplayLap finished = std::move(lap);
  lap = {};
  return finished;
}

void ReplayRecorder::addRoll(const RaceState& state) {
  for (size_t i = 0; i < lastSpin.size(); ++i) {
    const float spin = state.car.wheels[i].spinAngle;
    roll[i] += angleStep(lastSpin[i], spin);
    lastSpin[i] = spin;
  }
}

void ReplayRecorder::noteBoards(const RaceState& state) {
  // A board that moved and came back within one frame's steps is caught by comparing with the
  // last frame's, not the last step's, poses.
  for (size_t i = 0; i < state.boards.size() && i < boards.size(); ++i) {
    if (state.boards[i] == boards[i])
      continue;
    boards[i] = state.boards[i];
    lap.boardMoves.push_back({static_cast<uint32_t>(i), state.boards[i]});
  }
}

ReplayFrame ReplayRecorder::frameOf(const RaceState& state, float distance) {
  const CarState& car = state.car;
  ReplayFrame frame{.distance = std::max(distance, lap.frames.empty() ? 0.0f : lap.frames.back().distance),
                    .body = car.body,
                    .steeringWheelAngle = car.steeringWheelAngle,
                    .speed = car.speed,
                    .rpm = car.engineRpm,
                    .controls = car.controls,
                    .forwardAcceleration = car.forwardAcceleration,
                    .sidewaysAcceleration = car.sidewaysAcceleration,
                    .tyreSlip = car.tyreSlip,
                    .gear = static_cast<int8_t>(car.gear),
                    .engineFailed = car.engineFailed,
                    .lapValid = state.lap.lapValid,
                    .offTrack = state.lap.offTrack,
                    .barrierHits = static_cast<uint16_t>(std::clamp(state.barrierHits - startBarrierHits, 0, 65535)),
                    .boardsSmashed =
                        static_cast<uint16_t>(std::clamp(state.boardsSmashed - startBoardsSmashed, 0, 65535)),
                    .lastHitSpeed = state.lastHitSpeed,
                    .boardMovesEnd = static_cast<uint32_t>(lap.boardMoves.size())};
  for (size_t i = 0; i < car.wheels.size(); ++i) {
    frame.wheelSteer[i] = car.wheels[i].steerAngle;
    frame.wheelSpin[i] = car.wheels[i].spinAngle;
    frame.wheelRoll[i] = roll[i];
    frame.wheelShine[i] = car.wheels[i].shine;
  }
  return frame;
}

} // namespace orvo
