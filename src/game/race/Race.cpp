#include "Race.h"

#include "game/core/Speed.h"
#include "game/laps/GhostFile.h"
#include "game/level/LevelData.h"
#include "game/replay/ReplayFile.h"
#include "game/telemetry/TelemetryFile.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace orvo {

RaceWorldInfo Race::worldInfo(const RaceCollisionMeshes& meshes) {
  return {.track = &meshes.track,
          .terrain = &meshes.terrain,
          .barrier = &meshes.barrier,
          .barriers = level::barrierPoses(),
          .boards = level::boardPoses(),
          .carStart = level::kGridPose.position};
}

Race::Race(const RaceCollisionMeshes& meshes, std::shared_ptr<spdlog::logger> log, std::filesystem::path recordFile)
    : logger(std::move(log)), valley(meshes.valley),
      car(level::kGridPose, std::make_unique<Engine>(), std::make_unique<Gearbox>()), world(worldInfo(meshes)),
      laps(logger, std::move(recordFile)),
      hotLap(level::Circuit::race(), laps, logger, ghostFileBeside(laps.getHighscorePath())),
      telemetry(logger, telemetryFileBeside(laps.getHighscorePath())),
      replays(logger, replayFileBeside(laps.getHighscorePath())) {
  if (!valley)
    throw std::invalid_argument("The race needs the valley's edge");
  const auto& box = static_cast<const btBoxShape&>(*world.getCarBody().getCollisionShape());
  const btVector3 half = box.getHalfExtentsWithMargin();
  carReach = std::hypot(half.x(), half.z());
  laps.setRecordResetListener([this] {
    hotLap.forgetRecord();
    telemetry.forgetRecord();
    replays.forgetRecord();
  });
  publish(0.0f, {});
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
  const glm::vec3 position = car.getPosition();
  const glm::quat rotation = car.getRotation();

  world.syncCar(position, rotation);
  world.detectCollisions();
  ContactReport contacts = world.scanContacts(toKmh(car.getSpeed()), car.getAxis(), *logger);
  holdInValley(position, contacts);
  RaceImpacts impacts;
  noteImpacts(contacts, deltaSeconds, impacts);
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
  laps.update(contacts.onTrack, world.finishLineOccupied(), car.getRotation(), deltaSeconds);
  const float drivenBefore = hotLap.getProgress().driven();
  hotLap.update(contacts.onTrack, {car.getPosition(), car.getRotation()}, deltaSeconds);
  laps.carProgressed(hotLap.getProgress().driven() - drivenBefore);
  telemetry.update(laps, hotLap, carSample(state.car));
  // The contacts were found where the last step left the car; now it moves on for this one.
  car.step(deltaSeconds);
  publish(deltaSeconds, impacts);
  replays.update(state, laps, hotLap);
  return contacts;
}

void Race::noteImpacts(const ContactReport& contacts, float deltaSeconds, RaceImpacts& impacts) {
  secondsOffBarriers += deltaSeconds;
  if (contacts.pushed && glm::length(contacts.push) > 0.0f) {
    // Leaning on a barrier, the car is pushed out in some steps and not in others: only contact
    // after a while clear of the barriers is a new hit.
    if (secondsOffBarriers > kSecondsBetweenHits) {
      // The car moves towards its nose (-axis) and the push points out of the barrier.
      const glm::vec3 velocity = -car.getAxis() * car.getSpeed();
      impacts.barrierSpeed = std::max(0.0f, -glm::dot(velocity, glm::normalize(contacts.push)));
    }
    secondsOffBarriers = 0.0f;
  }
  impacts.boardsSmashed = contacts.boardsSmashed;
}

void Race::publish(float deltaSeconds, const RaceImpacts& impacts) {
  if (deltaSeconds > 0.0f) {
    ++state.step;
    state.seconds += deltaSeconds;
  }
  state.car = car.state();
  state.boards = world.boardPoses();
  state.lap = {.running = laps.isLapTimerRunning(),
               .lapSeconds = laps.getLapTime(),
               .lapValid = laps.isLapValid(),
               .offTrack = laps.isOffTrack(),
               .linePasses = laps.getLinePasses(),
               .distance = laps.getClockDistance()};
  state.impacts = impacts;
  if (impacts.barrierSpeed > 0.0f) {
    ++state.barrierHits;
    state.lastHitSpeed = impacts.barrierSpeed;
  }
  state.boardsSmashed += impacts.boardsSmashed;
}

void Race::manualReset() {
  logger->info("Manual Reset Requested");
  backToGrid();
  publish(0.0f, {});
}

void Race::quickRestart() {
  logger->info("Quick restart: the car waits on the grid in first gear");
  backToGrid();
  car.comeToRest();
  publish(0.0f, {});
}

void Race::backToGrid() {
  ++state.resets;
  laps.resetLap();
  world.resetCarBody();
  car.resetToSpawn();
  car.getEngine().repair();
  hotLap.carReset({car.getPosition(), car.getRotation()});
}

} // namespace orvo
