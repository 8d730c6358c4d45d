#pragma once

#include "RaceState.h"
#include "game/car/RaceCar.h"
#include "game/laps/HotLap.h"
#include "game/laps/LapTimer.h"
#include "game/level/CollisionMesh.h"
#include "game/level/RaceWorld.h"
#include "game/level/ValleyEdge.h"
#include "game/replay/Replays.h"
#include "game/telemetry/Telemetry.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <memory>

namespace orvo {

// The collider meshes of the race, taken from its models, and the edge of the valley the car must
// stay in (raceValley).
struct RaceCollisionMeshes {
  CollisionMesh track;
  CollisionMesh terrain;
  CollisionMesh barrier;
  std::shared_ptr<const ValleyEdge> valley;
};

// The race's rules without any drawing: the car on its grid, the physics world built around the
// level's boards and barriers, the coupling of the car to it, and the lap clock with its record
// file. Stepped at a fixed rate (RaceLoop); after each step it publishes the race's state, which
// everything that shows the race reads, and which the replays record. Runs without a window or GPU.
class Race {
public:
  // The valley is required.
  Race(const RaceCollisionMeshes& meshes, std::shared_ptr<spdlog::logger> logger,
       std::filesystem::path recordFile = LapTimer::kRecordFile);
  // The lap timer calls back into the race, which therefore stays where it was made.
  Race(const Race&) = delete;
  Race& operator=(const Race&) = delete;

  // One step of the whole race: moves the car's body to the car, resolves its contacts (track,
  // barrier and valley-edge push-out, foam boards), steps the physics, runs the lap logic, then
  // runs the car's driving model, and publishes the state. Returns what the contact scan found.
  ContactReport step(float deltaSeconds);
  // R: the car back on the grid with a repaired engine, the lap back to waiting.
  void manualReset();
  // Backspace: the car at rest on the grid in first gear, with fresh tyres and a repaired engine,
  // and the clock back to waiting for the line, for a standing start. The lap in progress is
  // dropped; the record and the last laps stay.
  void quickRestart();

  // The race as the last step left it.
  const RaceState& getState() const { return state; }

  RaceWorld& getWorld() { return world; }
  RaceCar& getCar() { return car; }
  const RaceCar& getCar() const { return car; }
  LapTimer& getLapTimer() { return laps; }
  const LapTimer& getLapTimer() const { return laps; }
  HotLap& getHotLap() { return hotLap; }
  const HotLap& getHotLap() const { return hotLap; }
  Telemetry& getTelemetry() { return telemetry; }
  const Telemetry& getTelemetry() const { return telemetry; }
  Replays& getReplays() { return replays; }
  const Replays& getReplays() const { return replays; }
  const ValleyEdge& getValley() const { return *valley; }

private:
  static RaceWorldInfo worldInfo(const RaceCollisionMeshes& meshes);
  void noteImpacts(const ContactReport& contacts, float deltaSeconds, RaceImpacts& impacts);
  void publish(float deltaSeconds, const RaceImpacts& impacts);
  void backToGrid();

  // Adds the valley edge's push-back to the contacts, as a barrier's.
  void holdInValley(const glm::vec3& position, ContactReport& contacts);

  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<const ValleyEdge> valley;
  RaceCar car;
  RaceWorld world;
  // How far the car's box reaches from its centre in the ground plane.
  float carReach = 0.0f;
  LapTimer laps;
  HotLap hotLap;
  // Contact with a barrier this soon after the last is the same hit going on.
  static constexpr float kSecondsBetweenHits = 0.3f;
  float secondsOffBarriers = kSecondsBetweenHits + 1.0f;
  Telemetry telemetry;
  RaceState state;
  Replays replays;
};

} // namespace orvo
