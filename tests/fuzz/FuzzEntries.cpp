#include "FuzzEntries.h"

#include "framework/GltfLoader.h"
#include "framework/TextureFile.h"
#include "framework/VideoSettings.h"
#include "game/laps/GhostFile.h"
#include "game/laps/LapTimer.h"
#include "game/replay/ReplayFile.h"
#include "game/telemetry/TelemetryFile.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace orvo::fuzz {

namespace {

// One folder per process for the files under test, removed when the process ends normally.
class ScratchFiles {
public:
  ScratchFiles()
      : folder(std::filesystem::temp_directory_path() / ("orvo-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder);
  }
  ~ScratchFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;

  std::filesystem::path write(std::string_view name, std::span<const uint8_t> bytes) const {
    const std::filesystem::path path = folder / name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush())
      throw std::runtime_error("cannot write the scratch file " + path.string());
    return path;
  }

private:
  std::filesystem::path folder;
};

const ScratchFiles& scratch() {
  static const ScratchFiles files;
  return files;
}

} // namespace

void readConfig(std::span<const uint8_t> bytes) {
  VideoSettings settings;
  settings.load(scratch().write("config.ini", bytes));
}

void readHighscore(std::span<const uint8_t> bytes) {
  static const auto quiet = std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>());
  LapTimer timer(quiet, scratch().write("highscore.txt", bytes));
  timer.loadHighscore();
}

void readGltf(std::span<const uint8_t> bytes) {
  try {
    const GltfMeshData mesh = loadGltfMesh(scratch().write("model.glb", bytes), "[Fuzz] {}");
    // Every index the loader hands out must name one of its vertices.
    for (const uint32_t index : mesh.indices) {
      if (index >= mesh.vertices.size())
        throw std::logic_error("the glTF loader returned an index past its vertices");
    }
  } catch (const std::runtime_error&) {
    // A malformed file, refused with a message.
  } catch (const std::out_of_range&) {
    // A primitive without positions or normals.
  }
}

void readTexture(std::span<const uint8_t> bytes) {
  const std::filesystem::path path = scratch().write("picture.png", bytes);
  for (const int channels : {0, 4}) {
    const auto file = readTextureFile(path, channels);
    // A decoded picture owns all of its pixels: touching the last one must be safe.
    if (file && file->width > 0 && file->height > 0) {
      const size_t last =
          static_cast<size_t>(file->width) * static_cast<size_t>(file->height) * static_cast<size_t>(file->channels) - 1;
      static_cast<void>(*static_cast<volatile const uint8_t*>(file->pixels.get() + last));
    }
  }
  static_cast<void>(loadHeightmapFile(path));
}

void readGhost(std::span<const uint8_t> bytes) {
  const auto trace = readGhostFile(scratch().write("ghost.txt", bytes));
  if (!trace)
    return;
  // A trace the reader takes is one the ghost car can drive and the delta can be read from, from
  // before the line to past the end.
  for (const float share : {-0.5f, 0.0f, 0.5f, 1.0f, 1.5f}) {
    static_cast<void>(trace->poseAt(share * trace->lapTime));
    static_cast<void>(trace->timeAt(share * trace->lapDistance()));
  }
}

void readTelemetry(std::span<const uint8_t> bytes) {
  const auto lap = readTelemetryFile(scratch().write("telemetry.txt", bytes));
  if (!lap)
    return;
  // A lap the reader takes is one the telemetry page can plot anywhere along it.
  for (const float share : {-0.5f, 0.0f, 0.5f, 1.0f, 1.5f})
    static_cast<void>(lap->at(share * lap->lapDistance()));
}

void readReplay(std::span<const uint8_t> bytes) {
  const auto lap = readReplayFile(scratch().write("replay.bin", bytes));
  if (!lap)
    return;
  // A lap the reader takes is one the viewer can show at any moment and place at any distance.
  for (const float share : {-0.5f, 0.0f, 0.3f, 0.5f, 1.0f, 1.5f}) {
    static_cast<void>(lap->stateAt(share * lap->duration));
    static_cast<void>(lap->timeAt(share * lap->lapDistance()));
  }
}

Entry entryNamed(std::string_view name) {
  if (name == "config")
    return readConfig;
  if (name == "highscore")
    return readHighscore;
  if (name == "gltf")
    return readGltf;
  if (name == "texture")
    return readTexture;
  if (name == "ghost")
    return readGhost;
  if (name == "telemetry")
    return readTelemetry;
  if (name == "replay")
    return readReplay;
  return nullptr;
}

} // namespace orvo::fuzz
