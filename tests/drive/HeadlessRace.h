#pragma once

#include "game/Race.h"
#include "game/level/RaceObjects.h"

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

// The whole race built from the generated models as the game layer builds it, without a window
// or GPU: the objects live in a plain list instead of the scene. Must run where assets/ lives.
class HeadlessRace {
public:
  HeadlessRace(std::shared_ptr<spdlog::logger> logger, std::filesystem::path recordFile);

  // One step of the race of the given length (contacts, push-out, physics, lap logic, then the
  // car's driving model). Returns what the step's contact scan found.
  ContactReport frame(float deltaSeconds);

  Race& getRace() { return *race; }
  CarObject& getCar() { return *objects.car; }
  LapTimer& getLaps() { return race->getLapTimer(); }
  RaceWorld& getWorld() { return race->getWorld(); }
  const RaceObjects& getObjects() const { return objects; }

private:
  std::vector<std::unique_ptr<GameObject>> owned;
  RaceObjects objects;
  std::unique_ptr<Race> race;
};

} // namespace orvo
