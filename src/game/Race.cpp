#include "Race.h"

#include "Speed.h"
#include "framework/Geometry.h"
#include "framework/rhi/FatalError.h"
#include "game/car/Engine.h"
#include "game/laps/GhostFile.h"
#include "game/telemetry/TelemetryFile.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvo {

CollisionMesh collisionMesh(const Geometry& geometry) {
  CollisionMesh mesh;
  mesh.positions.reserve(geometry.getVertices().size());
  for (const Vertex& vertex : geometry.getVertices())
    mesh.positions.push_back(vertex.position);
  mesh.indices = geometry.getIndices();
  return mesh;
}

RaceWorldInfo Race::worldInfo(const RaceObjects& objects, const RaceCollisionMeshes& meshes) {
  RaceWorldInfo info;
  info.track = &meshes.track;
  info.terrain = &meshes.terrain;
  info.barrier = &meshes.barrier;
  info.car = objects.car;
  info.carStart = objects.car->getPosition();
  for (BoardObject* board : objects.boards) {
    info.boards.push_back({board->getPosition(), board->getRotation()});
    info.boardObjects.push_back(board);
  }
  for (BarrierObject* barrier : objects.barriers)
    info.barriers.push_back({barrier->getPosition(), barrier->getRotation()});
  return info;
}

Race::Race(const RaceObjects& raceObjects, const RaceCollisionMeshes& meshes, std::shared_ptr<spdlog::logger> log,
           std::filesystem::path recordFile)
    : objects(raceObjects), logger(std::move(log)), valley(meshes.valley), world(worldInfo(raceObjects, meshes)),
      laps(logger, std::move(recordFile)),
      hotLap(level::Circuit::race(), laps, logger, ghostFileBeside(laps.getHighscorePath())),
      telemetry(logger, telemetryFileBeside(laps.getHighscorePath())) {
  if (!valley)
    fatalError("The race needs the valley's edge");
  const auto& box = static_cast<const btBoxShape&>(*world.getCarBody().getCollisionShape());
  const btVector3 half = box.getHalfExtentsWithMargin();
  carReach = std::hypot(half.x(), half.z());
  laps.setRecordResetListener([this] {
    hotLap.forgetRecord();
    telemetry.forgetRecord();
  });
}

void Race::holdInValley(const glm::vec3& position, ContactReport& contacts) {
  const glm::vec2 back = valley->pushBack({position.x, position.z}, carReach);
  if (back == glm::vec2(0.0f))
    return;
  contacts.atValleyEdge = true;
  contacts.pushed = true;
  contacts.push += glm::vec3(back.x, 0.0f, back.y);
}

ContactReport Race::step(float deltaSeconds) {
  CarObject& car = *objects.car;
  const glm::vec3 position = car.getPosition();
  const glm::quat rotation = car.getRotation();

  world.syncCar(position, rotation);
  world.detectCollisions();
  ContactReport contacts = world.scanContacts(car.getSpeedKmh(), car.getAxis(), *logger);
  holdInValley(position, contacts);
  noteImpacts(contacts, deltaSeconds);
  if (contacts.pushed) {
    // A little more than the penetration, so the car ends clear of the wall.
    const glm::vec3 pushedOut = position + 1.01f * contacts.push;
    car.setPosition(pushedOut);
    world.syncCar(pushedOut, rotation);
    // The wall took the car's motion into it: so do the wheels, or the car would stand pinned
    // with its wheels and speedometer running on.
    if (glm::length(contacts.push) > 0.0f)
      car.meetWall(glm::normalize(contacts.push));
  }
  world.step(deltaSeconds);
  world.updateSmashedBoards();
  laps.update(contacts.onTrack, world.finishLineOccupied(), car.getRotation(), deltaSeconds);
  const float drivenBefore = hotLap.getProgress().driven();
  hotLap.update(contacts.onTrack, {car.getPosition(), car.getRotation()}, deltaSeconds);
  laps.carProgressed(hotLap.getProgress().driven() - drivenBefore);
  telemetry.update(laps, hotLap, carSample(car));
  // The contacts were found where the last step left the car; now it moves on for this one.
  car.step(deltaSeconds);
  return contacts;
}

void Race::noteImpacts(const ContactReport& contacts, float deltaSeconds) {
  const CarObject& car = *objects.car;
  secondsOffBarriers += deltaSeconds;
  if (contacts.pushed && glm::length(contacts.push) > 0.0f) {
    // Leaning on a barrier, the car is pushed out in some steps and not in others: only contact
    // after a while clear of the barriers is a new hit.
    if (secondsOffBarriers > kSecondsBetweenHits) {
      // The car moves towards its nose (-axis) and the push points out of the barrier.
      const glm::vec3 velocity = -car.getAxis() * toMetresPerSecond(car.getSpeedKmh());
      const float into = -glm::dot(velocity, glm::normalize(contacts.push));
      impacts.barrierSpeed = std::max(impacts.barrierSpeed, into);
    }
    secondsOffBarriers = 0.0f;
  }
  impacts.boardsSmashed += contacts.boardsSmashed;
}

RaceImpacts Race::takeImpacts() {
  return std::exchange(impacts, RaceImpacts{});
}

void Race::manualReset() {
  logger->info("Manual Reset Requested");
  backToGrid();
}

void Race::quickRestart() {
  logger->info("Quick restart: the car waits on the grid in first gear");
  backToGrid();
  objects.car->comeToRest();
}

void Race::backToGrid() {
  laps.resetLap();
  world.resetCarBody();
  objects.car->resetToSpawn();
  objects.car->getEngine().repair();
  hotLap.carReset({objects.car->getPosition(), objects.car->getRotation()});
}

} // namespace orvo
