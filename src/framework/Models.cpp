#include "Models.h"

#include "AssetManifest.h"

namespace orvo {

Car::Car() : Model({"Car", assetPath("Car"), "[Car] {}", "livery", "Loaded Car with {} vertices and {} indices"}) {}

FrontLeft::FrontLeft()
    : Model({"FrontLeft", assetPath("FrontLeft"), "[Wheel] {}", "rubber",
             "Loaded Front Left Tire with {} vertices and {} indices"}) {}

FrontRight::FrontRight()
    : Model({"FrontRight", assetPath("FrontRight"), "[Wheel] {}", "rubber",
             "Loaded Front Right Tire with {} vertices and {} indices"}) {}

RearLeft::RearLeft()
    : Model({"RearLeft", assetPath("RearLeft"), "[Wheel] {}", "rubber",
             "Loaded Rear Left Tire with {} vertices and {} indices"}) {}

RearRight::RearRight()
    : Model({"RearRight", assetPath("RearRight"), "[Wheel] {}", "rubber",
             "Loaded Rear Right Tire with {} vertices and {} indices"}) {}

Track::Track()
    : Model({"Track", assetPath("Track"), "[Track] {}", "track", "Loaded Track with {} vertices and {} indices"}) {}

Terrain::Terrain()
    : Model({"Terrain", assetPath("Terrain"), "[Terrain] {}", "terrain",
             "Loaded Terrain with {} vertices and {} indices"}) {}

FirstBoard::FirstBoard()
    : Model({"100m Board", assetPath("100m Board"), "[100m Board] {}", "100m board",
             "Loaded 100m Board with {} vertices and {} indices"}) {}

SecondBoard::SecondBoard()
    : Model({"50m Board", assetPath("50m Board"), "[50m Board] {}", "50m board",
             "Loaded 50m Board with {} vertices and {} indices"}) {}

Barrier::Barrier()
    : Model({"Barrier", assetPath("Barrier"), "[Barrier] {}", "barrier",
             "Loaded Barrier with {} vertices and {} indices"}) {}

Cockpit::Cockpit()
    : Model({"Cockpit", assetPath("Cockpit"), "[Cockpit] {}", "cockpit",
             "Loaded Cockpit with {} vertices and {} indices"}) {}

SteeringWheel::SteeringWheel()
    : Model({"Steering Wheel", assetPath("Steering Wheel"), "[Steering Wheel] {}", "steering wheel",
             "Loaded Steering Wheel with {} vertices and {} indices"}) {}

} // namespace orvo
