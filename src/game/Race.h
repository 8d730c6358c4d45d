#pragma once

#include "game/laps/HotLap.h"
#include "game/laps/LapTimer.h"
#include "game/level/CollisionMesh.h"
#include "game/level/RaceObjects.h"
#include "game/level/RaceWorld.h"
#include "game/level/ValleyEdge.h"
#include "game/telemetry/Telemetry.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <memory>

namespace orvo {

class Geometry;

// The collider meshes of the race, taken from its models, and the edge of the valley the car must
// stay in (raceValley).
struct RaceCollisionMeshes {
  CollisionMesh track;
  CollisionMesh terrain;
  CollisionMesh barrier;
  std::shared_ptr<const ValleyEdge> valley;
};

// What the car hit since it was last asked: the fastest run into a barrier (metres per second
// towards it, 0 for none) and the foam boards smashed.
struct RaceImpacts {
  float barrierSpeed = 0.0f;
  int boardsSmashed = 0;
};

// A model's triangles for the physics world.
CollisionMesh collisionMesh(const Geometry& geometry);

// The race's rules without any drawing: the physics world built around the placed objects, the
// coupling of the car to it, the car's own driving, and the lap clock with its record file. The
// game layer steps it at a fixed rate (RaceLoop); tests step it the same way without a window or GPU.
class Race {
public:
  Race(const RaceObjects& objects, const RaceCollisionMeshes& meshes, std::shared_ptr<spdlog::logger> logger,
       std::filesystem::path recordFile = LapTimer::kRecordFile);
  // The lap timer calls back into the race, which therefore stays where it was made.
  Race(const Race&) = delete;
  Race& operator=(const Race&) = delete;

  // One step of the whole race: moves the car's body to the car, resolves its contacts (track,
  // barrier and valley-edge push-out, foam boards), steps the physics, runs the lap logic, then
  // runs the car's driving model. Returns what the contact scan found.
  ContactReport step(float deltaSeconds);
  // R: the car back on the grid with a repaired engine, the lap back to waiting.
  void manualReset();
  // Backspace: the car at rest on the grid in first gear, with fresh tyres and a repaired engine,
  // and the clock back to waiting for the line, for a standing start. The lap in progress is
  // dropped; the record and the last laps stay.
  void quickRestart();
  // The hits since the last call, which forgets them.
  RaceImpacts takeImpacts();

  RaceWorld& getWorld() { return world; }
  LapTimer& getLapTimer() { return laps; }
  const LapTimer& getLapTimer() const { return laps; }
  HotLap& getHotLap() { return hotLap; }
  const HotLap& getHotLap() const { return hotLap; }
  Telemetry& getTelemetry() { return telemetry; }
  const Telemetry& getTelemetry() const { return telemetry; }
  CarObject& getCar() { return *objects.car; }
  const ValleyEdge& getValley() const { return *valley; }
  const RaceObjects& getObjects() const { return objects; }

private:
  static RaceWorldInfo worldInfo(const RaceObjects& objects, const RaceCollisionMeshes& meshes);
  void noteImpacts(const ContactReport& contacts, float deltaSeconds);
  void backToGrid();

  // Adds the valley edge's push-back to the contacts, as a barrier's.
  void holdInValley(const glm::vec3& position, ContactReport& contacts);

  RaceObjects objects;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<const ValleyEdge> valley;
  RaceWorld world;
  // How far the car's box reaches from its centre in the ground plane.
  float carReach = 0.0f;
  LapTimer laps;
  HotLap hotLap;
  // Contact with a barrier this soon after the last is the same hit going on.
  static constexpr float kSecondsBetweenHits = 0.3f;
  RaceImpacts impacts;
  float secondsOffBarriers = kSecondsBetweenHits + 1.0f;
  Telemetry telemetry;
};

} // namespace orvo
