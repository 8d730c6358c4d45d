#include "HeadlessRace.h"

#include "KeyEvent.h"
#include "framework/AssetManifest.h"
#include "game/race/RaceLoop.h"
#include "game/level/Circuit.h"
#include "game/core/PoseMath.h"
#include "game/level/LevelData.h"
#include "game/level/MountainHeights.h"
#include "game/level/ValleyEdge.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <SDL3/SDL_events.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace orvo {
namespace {

// A flat ground of two triangles, 100 m by 60 m, and no mountains.
CollisionMesh plainGround() {
  return {{{0.0f, -1.0f, 0.0f}, {100.0f, -1.0f, 0.0f}, {100.0f, -1.0f, 60.0f}, {0.0f, -1.0f, 60.0f}},
          {0, 1, 2, 0, 2, 3}};
}

// Where the ground ends the valley ends: the distance to its edge and the way back in, from
// inside, beyond each side and far out.
TEST(ValleyEdge, TheGroundsEdgeBoundsTheValleyAndPushesBackTowardsIt) {
  const ValleyEdge valley(plainGround(), nullptr, 0.0f);
  const struct {
    glm::vec2 point;
    float distance; // to the edge, negative inside
  } points[] = {{{50.0f, 30.0f}, -30.0f}, {{5.0f, 30.0f}, -5.0f},     {{97.0f, 40.0f}, -3.0f}, {{110.0f, 30.0f}, 10.0f},
                {{50.0f, -20.0f}, 20.0f}, {{-300.0f, 30.0f}, 300.0f}, {{50.0f, 61.0f}, 1.0f}};
  for (const auto& [point, distance] : points)
    EXPECT_NEAR(valley.distanceOutside(point), distance, 0.5f) << point.x << ", " << point.y;

  const struct {
    glm::vec2 centre;
    glm::vec2 push;
  } discs[] = {{{50.0f, 30.0f}, {0.0f, 0.0f}},    {{96.0f, 30.0f}, {0.0f, 0.0f}}, {{99.0f, 30.0f}, {-0.5f, 0.0f}},
               {{120.0f, 30.0f}, {-21.5f, 0.0f}}, {{50.0f, -4.0f}, {0.0f, 5.5f}}, {{50.0f, 59.5f}, {0.0f, -1.0f}}};
  for (const auto& [centre, push] : discs) {
    const glm::vec2 back = valley.pushBack(centre, 1.5f);
    EXPECT_LT(glm::distance(back, push), 0.5f) << centre.x << ", " << centre.y << ": " << back.x << ", " << back.y;
    EXPECT_LE(valley.distanceOutside(centre + back) + 1.5f, 0.5f) << "back in: " << centre.x << ", " << centre.y;
  }
}

struct StraightOut {
  const char* name;
  float lapDistance; // where on the circuit the car sets off
  float turnDegrees; // heading, left of the circuit's right-hand side
};

class DrivingOutOfTheValley : public ::testing::TestWithParam<StraightOut> {};

// W held in fourth gear and no steering, from beyond the barrier row out across the grass: the car
// ends at the foot of the mountains, still in the valley, and off the asphalt all the while.
TEST_P(DrivingOutOfTheValley, EndsInsideTheValleyEveryTime) {
  const StraightOut& start = GetParam();
  const auto folder = std::filesystem::temp_directory_path() / fmt::format("orvo-valley-{}-{}", start.name, ::getpid());
  std::filesystem::create_directories(folder);
  CapturedLog log;
  {
    HeadlessRace race(log.getLogger(), folder / "highscore.txt");
    RaceCar& car = race.getCar();
    const level::CentrelinePoint point = level::Circuit::race().at(start.lapDistance);
    const glm::vec2 right = level::Circuit::right(point.heading);
    const glm::vec2 from = point.position + (level::kBarrierOffset + 4.0f) * right;
    // Headings turn left; the right-hand side points a quarter turn right of the circuit's heading.
    const float heading = point.heading - glm::radians(90.0f) + glm::radians(start.turnDegrees);
    car.setPosition({from.x, 0.0f, from.y});
    car.setRotation(yawRotation(heading));
    for (int gear = 0; gear < 4; ++gear)
      car.shiftUp();
    for (Wheel& wheel : car.getWheels())
      if (!wheel.isSteerable())
        wheel.setAngularSpeed(200.0f / 3.6f / wheel.getRadius());
    car.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));

    const ValleyEdge& valley = race.getRace().getValley();
    const MountainHeights mountains(*loadHeightmapFile(assetPath("heightmap")));
    RaceLoop loop(race.getRace());
    int stepsAtEdge = 0;
    loop.addStepListener([&](float, const ContactReport& contacts) {
      if (!contacts.atValleyEdge)
        return;
      ++stepsAtEdge;
      EXPECT_FALSE(contacts.onTrack) << "the valley's edge is off the asphalt";
    });
    for (int frame = 0; frame < 40 * 10; ++frame) {
      loop.advance(0.1f);
      const glm::vec3 at = car.getPosition();
      ASSERT_LT(valley.distanceOutside({at.x, at.z}), 0.0f) << "frame " << frame << " at " << at.x << ", " << at.z;
      ASSERT_LT(mountains.heightUnder(at.x, at.z), level::kTrackSurfaceY) << "frame " << frame;
    }
    EXPECT_GT(stepsAtEdge, 100) << "the car should have leant on the valley's edge for a good while";
    EXPECT_TRUE(race.getLaps().isOffTrack());
    EXPECT_GT(glm::distance(glm::vec2(car.getPosition().x, car.getPosition().z), from), 100.0f) << "it drove out";
  }
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Starts, DrivingOutOfTheValley,
                         ::testing::Values(StraightOut{"StartStraight", 150.0f, 0.0f},
                                           StraightOut{"FirstCorner", 450.0f, 0.0f},
                                           StraightOut{"AcrossTheBackStraight", 1700.0f, 30.0f},
                                           StraightOut{"LastCorner", 2850.0f, -20.0f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace orvo
