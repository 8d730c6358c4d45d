/*
 * Builds a race for tests on collision meshes read once per process, and keeps its log in memory
 * for searching by line.
 */
#include "HeadlessRace.h"

#include "framework/AssetManifest.h"

#include <spdlog/sinks/ostream_sink.h>

#include <string>

namespace orvo {

const RaceCollisionMeshes& sharedCollisionMeshes() {
  static const RaceCollisionMeshes meshes = [] {
    RaceCollisionMeshes colliders{readCollisionMesh(assetPath("Track")), readCollisionMesh(assetPath("Terrain")),
                                  readCollisionMesh(assetPath("Barrier"))};
    // The valley is worked out from the terrain mesh, so the terrain has to be read first.
    colliders.valley = raceValley(colliders.terrain, assetPath("heightmap"));
    return colliders;
  }();
  return meshes;
}

// The sink holds only a reference to the stream, so the stream is made first and must outlive
// every use of the logger.
CapturedLog::CapturedLog()
    : stream(std::make_shared<std::ostringstream>()),
      logger(std::make_shared<spdlog::logger>("drive", std::make_shared<spdlog::sinks::ostream_sink_st>(*stream))) {
  logger->set_pattern("%v");
}

// Compares whole lines, which works because the pattern adds no prefix: after "a" and "ab",
// counting "a" gives 1.
int CapturedLog::count(std::string_view line) const {
  std::istringstream lines(stream->str());
  int matches = 0;
  for (std::string read; std::getline(lines, read);)
    matches += read == line;
  return matches;
}

HeadlessRace::HeadlessRace(std::shared_ptr<spdlog::logger> logger, std::filesystem::path recordFile)
    : race(std::make_unique<Race>(sharedCollisionMeshes(), std::move(logger), std::move(recordFile))) {}

ContactReport HeadlessRace::frame(float deltaSeconds) {
  return race->step(deltaSeconds);
}

} // namespace orvo
