#include "HeadlessRace.h"

#include "framework/AssetManifest.h"
#include "framework/Models.h"

#include <spdlog/sinks/ostream_sink.h>

#include <string>

namespace orvo {

namespace {

// Reading the models is the slow part of building a race; every race of a process shares them.
const RaceMeshes& sharedMeshes() {
  static const RaceMeshes meshes = [] {
    RaceMeshes loaded;
    loaded.track = std::make_shared<Track>();
    loaded.terrain = std::make_shared<Terrain>();
    loaded.barrier = std::make_shared<Barrier>();
    return loaded;
  }();
  return meshes;
}

const RaceCollisionMeshes& sharedCollisionMeshes() {
  static const RaceCollisionMeshes meshes = [] {
    RaceCollisionMeshes colliders{collisionMesh(*sharedMeshes().track), collisionMesh(*sharedMeshes().terrain),
                                  collisionMesh(*sharedMeshes().barrier)};
    colliders.valley = raceValley(colliders.terrain, assetPath("heightmap"));
    return colliders;
  }();
  return meshes;
}

} // namespace

CapturedLog::CapturedLog()
    : stream(std::make_shared<std::ostringstream>()),
      logger(std::make_shared<spdlog::logger>("drive", std::make_shared<spdlog::sinks::ostream_sink_st>(*stream))) {
  logger->set_pattern("%v");
}

int CapturedLog::count(std::string_view line) const {
  std::istringstream lines(stream->str());
  int matches = 0;
  for (std::string read; std::getline(lines, read);)
    matches += read == line;
  return matches;
}

HeadlessRace::HeadlessRace(std::shared_ptr<spdlog::logger> logger, std::filesystem::path recordFile)
    : objects(placeRaceObjects(
          [this](std::unique_ptr<GameObject> object) {
            owned.push_back(std::move(object));
            return owned.back().get();
          },
          sharedMeshes(), RacePipelines{})),
      race(std::make_unique<Race>(objects, sharedCollisionMeshes(), std::move(logger), std::move(recordFile))) {}

ContactReport HeadlessRace::frame(float deltaSeconds) {
  return race->step(deltaSeconds);
}

} // namespace orvo
