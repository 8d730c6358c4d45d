// Writes every asset the game reads (models, textures, sky, height map, shader tables) into <root>/assets, the
// desktop's icons into <root>/icons, and two review pictures into <root>. Deterministic: the same sources give the same files.
//
//   orvo_assetgen <root> <bold font .ttf> <mono font .ttf> [stamp file]
//   orvo_assetgen --level-data <LevelData.cpp>   (regenerates the barrier table from the circuit)
#include "Assets.h"

#include "game/level/Circuit.h"
#include "game/level/LevelData.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

namespace {

int writeLevelData(const std::filesystem::path& path) {
  // Keeps everything of the file up to the barrier table and rewrites the table itself.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string old = text.str();
  const std::string marker = "// BEGIN GENERATED BARRIER TABLE";
  const std::string endMarker = "// END GENERATED BARRIER TABLE";
  const size_t begin = old.find(marker);
  const size_t end = old.find(endMarker);
  if (begin == std::string::npos || end == std::string::npos) {
    std::fprintf(stderr, "%s has no generated-table markers\n", path.c_str());
    return 1;
  }
  std::string table = marker + "\n";
  for (const auto& row : orvo::level::deriveBarrierRow(orvo::level::Circuit::race())) {
    table += fmt::format("    {{{:.4f}f, 0.0f, {:.4f}f, {:.6f}f}},\n", row.x, row.z, row.angle);
  }
  std::ofstream out(path, std::ios::trunc);
  out << old.substr(0, begin) << table << "    " << old.substr(end);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::string(argv[1]) == "--level-data") {
      return writeLevelData(argv[2]);
    }
    if (argc < 4) {
      std::fprintf(stderr, "usage: %s <root> <bold font> <mono font> [stamp]\n", argv[0]);
      return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    assetgen::Context context;
    context.root = argv[1];
    context.boldFont = assetgen::readFile(argv[2]);
    context.monoFont = assetgen::readFile(argv[3]);
    std::filesystem::create_directories(context.models());
    std::filesystem::create_directories(context.textures());

    assetgen::makeLevelModels(context);
    assetgen::makeCarModels(context);
    assetgen::makeSkyAndFlares(context);
    assetgen::makeMountains(context);
    assetgen::writeTextureSlots(context);
    assetgen::writeCascadeInclude(context);
    assetgen::makeReview(context);
    assetgen::makePreviews(context);
    assetgen::makeIcons(context);

    if (argc > 4) {
      std::ofstream(argv[4], std::ios::trunc) << "assets generated\n";
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: wrote %zu textures and models in %.1f s\n", context.sheet.size(), seconds);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "assetgen: %s\n", error.what());
    return 1;
  }
}
