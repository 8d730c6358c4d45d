#include "DriveTestParts.h"
#include "HeadlessRace.h"
#include "KeyEvent.h"
#include "game/core/Speed.h"
#include "game/level/LevelData.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

// What the race publishes after a step is the car's own state of that step, and the lap clock's,
// so every reader (picture, HUD, sound, telemetry, benchmark) sees one and the same race.
TEST(RaceState, EachStepPublishesTheCarAndTheLapClockAsTheyAre) {
  RecordFolder folder;
  CapturedLog log;
  HeadlessRace race(log.getLogger(), folder.record());
  const RaceState& state = race.getState();
  EXPECT_EQ(state.step, 0u);
  EXPECT_EQ(state.car.body, level::kGridPose) << "the state stands before the first step";
  EXPECT_EQ(state.boards.size(), level::kBoardTable.size());

  RaceCar& car = race.getCar();
  car.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_UP));
  car.onEvent(test::keyEvent(SDL_EVENT_KEY_UP, SDL_SCANCODE_UP));
  car.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
  car.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_A));
  for (int step = 1; step <= stepsIn(3.0f); ++step) {
    race.frame(kDt);
    ASSERT_EQ(state.step, static_cast<uint64_t>(step));
    ASSERT_EQ(state.car.body, car.getPose()) << step;
    ASSERT_EQ(state.car.speed, car.getSpeed()) << step;
    ASSERT_EQ(state.car.engineRpm, car.getEngine().rpm) << step;
    ASSERT_EQ(state.car.gear, car.getGearbox().gear) << step;
    ASSERT_EQ(state.car.controls.throttle, car.getInput().controls().throttle) << step;
    ASSERT_EQ(state.car.controls.steering, car.getInput().controls().steering) << step;
    ASSERT_EQ(state.car.steeringWheel, car.getSteeringWheel().getPose()) << step;
    for (size_t i = 0; i < car.getWheels().size(); ++i) {
      ASSERT_EQ(state.car.wheels[i].pose, car.getWheels()[i].getPose()) << step;
      ASSERT_EQ(state.car.wheels[i].angularSpeed, car.getWheels()[i].getAngularSpeed()) << step;
    }
    ASSERT_EQ(state.lap.lapSeconds, race.getLaps().getLapTime()) << step;
    ASSERT_EQ(state.lap.running, race.getLaps().isLapTimerRunning()) << step;
  }
  EXPECT_NEAR(state.seconds, 3.0, 1e-3);
  EXPECT_EQ(state.car.gear, 1);
  EXPECT_GT(toKmh(state.car.speed), 20.0f) << "it drove off";
  EXPECT_GT(state.car.forwardAcceleration, 0.0f) << "still gaining speed in first";
  EXPECT_GT(state.car.sidewaysAcceleration, 0.0f) << "turning left";
  EXPECT_TRUE(state.car.keys.throttle);
  EXPECT_TRUE(state.car.keys.steerLeft);

  // Back on the grid, the state says so at once, before any further step.
  race.getRace().manualReset();
  EXPECT_EQ(state.car.body.position, glm::vec3(0.0f));
  EXPECT_FALSE(state.lap.running);
}

} // namespace
} // namespace orvo
