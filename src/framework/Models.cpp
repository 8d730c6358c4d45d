/*
 * Maps each RaceModel value to the description that Model's constructor loads from. The table is
 * built at compile time, with every row's file path looked up by the model's name, and
 * raceModelDescription turns the row at the enumerator's index into a Model::Description.
 */
#include "Models.h"

#include "AssetManifest.h"

#include <array>
#include <string_view>

namespace orvo {

namespace {

// What tells the race's models apart; the manifest knows each file by the model's name.
struct RaceModelRow {
  std::string_view name;
  std::string_view file;
  std::string_view logTag;
  std::string_view textureName;
  std::string_view loadedFormat;
};

// Being consteval, the path lookup has to finish during compilation, so no search is left for run
// time.
consteval RaceModelRow row(std::string_view name, std::string_view logTag, std::string_view textureName,
                           std::string_view loadedFormat) {
  return {name, assetPath(name), logTag, textureName, loadedFormat};
}

// A row is found by position alone, so the order must match RaceModel: FirstBoard has value 7 and
// therefore reads the "100m Board" row.
constexpr std::array<RaceModelRow, 12> kRaceModels{{
    row("Car", "[Car] {}", "livery", "Loaded Car with {} vertices and {} indices"),
    row("FrontLeft", "[Wheel] {}", "rubber", "Loaded Front Left Tire with {} vertices and {} indices"),
    row("FrontRight", "[Wheel] {}", "rubber", "Loaded Front Right Tire with {} vertices and {} indices"),
    row("RearLeft", "[Wheel] {}", "rubber", "Loaded Rear Left Tire with {} vertices and {} indices"),
    row("RearRight", "[Wheel] {}", "rubber", "Loaded Rear Right Tire with {} vertices and {} indices"),
    row("Track", "[Track] {}", "track", "Loaded Track with {} vertices and {} indices"),
    row("Terrain", "[Terrain] {}", "terrain", "Loaded Terrain with {} vertices and {} indices"),
    row("100m Board", "[100m Board] {}", "100m board", "Loaded 100m Board with {} vertices and {} indices"),
    row("50m Board", "[50m Board] {}", "50m board", "Loaded 50m Board with {} vertices and {} indices"),
    row("Barrier", "[Barrier] {}", "barrier", "Loaded Barrier with {} vertices and {} indices"),
    row("Cockpit", "[Cockpit] {}", "cockpit", "Loaded Cockpit with {} vertices and {} indices"),
    row("Steering Wheel", "[Steering Wheel] {}", "steering wheel",
        "Loaded Steering Wheel with {} vertices and {} indices"),
}};
// SteeringWheel is the last enumerator, value 11, so 12 rows are required. This compares the
// count, not the order.
static_assert(kRaceModels.size() == static_cast<std::size_t>(RaceModel::SteeringWheel) + 1);

} // namespace

Model::Description raceModelDescription(RaceModel model) {
  const RaceModelRow& entry = kRaceModels[static_cast<std::size_t>(model)];
  // The two names are copied into strings; the log texts stay views, valid for the whole run
  // because they point at string literals.
  return {std::string(entry.name), entry.file, entry.logTag, std::string(entry.textureName), entry.loadedFormat};
}

} // namespace orvo
