#pragma once

#include "game/laps/GhostFile.h"
#include "game/level/LevelData.h"
#include "game/replay/ReplayFile.h"
#include "game/telemetry/TelemetryFile.h"

#include <cstddef>
#include <string>

namespace orvo::test {

// A ghost file as an earlier run would have left it: a lap of `lapTime` seconds along a line.
inline std::string ghostOfALap(float lapTime) {
  LapTrace trace;
  trace.lapTime = lapTime;
  const size_t count = static_cast<size_t>(lapTime / trace.interval) + 2;
  for (size_t i = 0; i < count; ++i)
    trace.samples.push_back(
        {.distance = static_cast<float>(i), .pose = {.position = {0.0f, 0.0f, -static_cast<float>(i)}}});
  return ghostFileText(trace);
}

// The telemetry file of the same lap: steady at 100 km/h in third, a metre a sample, the last at the line.
inline std::string telemetryOfALap(float lapTime) {
  TelemetryLap lap;
  lap.lapTime = lapTime;
  const auto count = static_cast<size_t>(lapTime / TelemetryRecorder::kInterval);
  for (size_t i = 0; i <= count; ++i)
    lap.samples.push_back({.distance = static_cast<float>(i),
                           .time = i == count ? lapTime : static_cast<float>(i) * TelemetryRecorder::kInterval,
                           .speedKmh = 100.0f,
                           .rpm = 6000.0f,
                           .gear = 3,
                           .throttle = 0.5f});
  return telemetryFileText(lap);
}

// The replay file of the same lap: a metre a frame along the same line.
inline std::string replayOfALap(float lapTime) {
  ReplayLap lap{.lapTime = lapTime, .duration = lapTime};
  for (const auto& board : level::kBoardTable)
    lap.startBoards.push_back({board.position});
  const auto count = static_cast<size_t>(lapTime / ReplayLap::kInterval);
  for (size_t i = 0; i <= count; ++i)
    lap.frames.push_back({.distance = static_cast<float>(i), .body = {.position = {0.0f, 0.0f, -static_cast<float>(i)}}});
  return replayFileBytes(lap);
}

} // namespace orvo::test
