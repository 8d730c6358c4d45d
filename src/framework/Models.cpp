#include "Models.h"

namespace orvo {

Car::Car()
    : Model({"Car", "assets/models/chassis_without_cockpit.glb", "[Car] {}", "livery",
             "Loaded Car with {} vertices and {} indices"}) {}

FrontLeft::FrontLeft()
    : Model({"FrontLeft", "assets/models/front_left_done1.glb", "[Wheel] {}", "rubber",
             "Loaded Front Left Tire with {} vertices and {} indices"}) {}

FrontRight::FrontRight()
    : Model({"FrontRight", "assets/models/front_right_done1.glb", "[Wheel] {}", "rubber",
             "Loaded Front Right Tire with {} vertices and {} indices"}) {}

RearLeft::RearLeft()
    : Model({"RearLeft", "assets/models/rear_left_done1.glb", "[Wheel] {}", "rubber",
             "Loaded Rear Left Tire with {} vertices and {} indices"}) {}

RearRight::RearRight()
    : Model({"RearRight", "assets/models/rear_right_done1.glb", "[Wheel] {}", "rubber",
             "Loaded Rear Right Tire with {} vertices and {} indices"}) {}

Track::Track()
    : Model({"Track", "assets/models/track_lite.glb", "[Track] {}", "track",
             "Loaded Track with {} vertices and {} indices"}) {}

Terrain::Terrain()
    : Model({"Terrain", "assets/models/terrain_improved1.glb", "[Terrain] {}", "terrain",
             "Loaded Terrain with {} vertices and {} indices"}) {}

FirstBoard::FirstBoard()
    : Model({"100m Board", "assets/models/100m_board.glb", "[100m Board] {}", "100m board",
             "Loaded 100m Board with {} vertices and {} indices"}) {}

SecondBoard::SecondBoard()
    : Model({"50m Board", "assets/models/50m_board.glb", "[50m Board] {}", "50m board",
             "Loaded 50m Board with {} vertices and {} indices"}) {}

Barrier::Barrier()
    : Model({"Barrier", "assets/models/barrier 1.glb", "[Barrier] {}", "barrier",
             "Loaded Barrier with {} vertices and {} indices"}) {}

Cockpit::Cockpit()
    : Model({"Cockpit", "assets/models/cockpit.glb", "[Cockpit] {}", "cockpit",
             "Loaded Cockpit with {} vertices and {} indices"}) {}

SteeringWheel::SteeringWheel()
    : Model({"Steering Wheel", "assets/models/steering_wheel4.glb", "[Steering Wheel] {}", "steering wheel",
             "Loaded Steering Wheel with {} vertices and {} indices"}) {}

} // namespace orvo
