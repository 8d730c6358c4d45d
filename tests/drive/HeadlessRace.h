#pragma once

#include "game/race/Race.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

namespace orvo {

// A logger that keeps its lines (message text only) for a test to read.
class CapturedLog {
public:
  CapturedLog();
  std::shared_ptr<spdlog::logger> getLogger() const { return logger; }
  std::string text() const { return stream->str(); }
  // How many lines read exactly `line`.
  int count(std::string_view line) const;

private:
  std::shared_ptr<std::ostringstream> stream;
  std::shared_ptr<spdlog::logger> logger;
};

// The race's colliders from the generated models. Reading them is the slow part of building a race;
// every race of a process shares them.
const RaceCollisionMeshes& sharedCollisionMeshes();

// The whole race built from the generated models as the game builds it, without a window, GPU or
// scene objects. Must run where assets/ lives.
class HeadlessRace {
public:
  HeadlessRace(std::shared_ptr<spdlog::logger> logger, std::filesystem::path recordFile);

  // One step of the race of the given length (contacts, push-out, physics, lap logic, then the
  // car's driving model). Returns what the step's contact scan found.
  ContactReport frame(float deltaSeconds);

  Race& getRace() { return *race; }
  RaceCar& getCar() { return race->getCar(); }
  const RaceState& getState() const { return race->getState(); }
  LapTimer& getLaps() { return race->getLapTimer(); }
  RaceWorld& getWorld() { return race->getWorld(); }

private:
  std::unique_ptr<Race> race;
};

} // namespace orvo
