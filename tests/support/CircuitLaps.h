#pragma once

#include "game/laps/HotLap.h"
#include "game/laps/LapTimer.h"
#include "game/level/Circuit.h"
#include "game/telemetry/Telemetry.h"

#include <glm/gtc/quaternion.hpp>
#include <spdlog/logger.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

namespace orvo::test {

// The lap timer, the hot lap and the telemetry as the race runs them, fed with a point gliding
// along the race circuit's centre line instead of a car: fast, exact and without physics. The
// point starts on the grid 10 m before the timing line.
class CircuitLaps {
public:
  static constexpr float kDt = 1.0f / 60.0f;
  // The point's speed (m/s) on a lap (0 from the grid to the line, then 1, 2...) at a distance
  // from the line.
  using Speed = std::function<float(int lap, float distance)>;

  CircuitLaps(std::shared_ptr<spdlog::logger> logger, const std::filesystem::path& recordFile)
      : circuit(level::Circuit::race()), laps(logger, recordFile),
        hotLap(circuit, laps, logger, recordFile.parent_path() / "ghost.txt"),
        telemetry(logger, recordFile.parent_path() / "telemetry.txt"), line(timingLineDistance(circuit)),
        along(line - 10.0f) {}

  // Drives on until the line has been entered `entries` more times.
  void drive(int entries, const Speed& speed) {
    const int target = laps.getLinePasses() + entries;
    while (laps.getLinePasses() < target)
      step(speed);
  }
  void driveFor(float seconds, const Speed& speed) {
    for (float driven = 0.0f; driven < seconds; driven += kDt)
      step(speed);
  }

  const level::Circuit& circuit;
  LapTimer laps;
  HotLap hotLap;
  Telemetry telemetry;

private:
  void step(const Speed& speed) {
    const float metresPerSecond = speed(laps.getLinePasses(), fromLine());
    along += metresPerSecond * kDt;
    const level::CentrelinePoint point = circuit.at(along);
    const glm::vec3 position(point.position.x, 0.0f, point.position.y);
    const glm::quat rotation = glm::angleAxis(point.heading, glm::vec3(0.0f, 1.0f, 0.0f));
    const bool onLine = fromLine() < 1.0f || fromLine() > circuit.length() - 1.0f;
    laps.update(true, onLine, rotation, kDt);
    hotLap.update(true, {position, rotation}, kDt);
    telemetry.update(laps, hotLap, {.speedKmh = metresPerSecond * 3.6f, .rpm = 6000.0f, .gear = 4, .throttle = 1.0f});
  }
  float fromLine() const {
    const float wrapped = std::fmod(along - line, circuit.length());
    return wrapped < 0.0f ? wrapped + circuit.length() : wrapped;
  }

  float line;
  float along;
};

} // namespace orvo::test
