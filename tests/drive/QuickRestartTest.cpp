#include "DriveTestParts.h"
#include "HeadlessRace.h"

#include "game/car/Autopilot.h"
#include "game/car/Wheel.h"
#include "game/core/Speed.h"
#include "game/level/Circuit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace orvo {
namespace {

std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void letGo(RaceCar& car) {
  for (const SDL_GamepadAxis axis :
       {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, SDL_GAMEPAD_AXIS_LEFTX}) {
    SDL_Event event{};
    event.gaxis.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
    event.gaxis.which = DriverInput::kFactoryPad;
    event.gaxis.axis = static_cast<Uint8>(axis);
    car.onEvent(event);
  }
}

// Backspace in the middle of a hot lap: the car stands on the grid in first gear, fresh and
// repaired, the clock waits for the line, and the record is as it was.
TEST(QuickRestart, FromSpeedMidLapTheCarWaitsOnTheGridInFirst) {
  RecordFolder folder;
  { std::ofstream(folder.record()) << "95.125\n"; }
  const std::string recordBefore = contentOf(folder.record());
  CapturedLog log;
  HeadlessRace race(log.getLogger(), folder.record());
  race.getLaps().loadHighscore();
  const glm::vec3 grid = race.getCar().getPosition();

  Autopilot pilot(race.getCar(), level::Circuit::race());
  int frame = 0;
  for (; frame < kMostFrames && !(race.getCar().getGearbox().gear >= 4 && race.getLaps().isLapTimerRunning() &&
                                  race.getLaps().getLapTime() > 10.0f);
       ++frame) {
    pilot.drive(kDt);
    race.frame(kDt);
  }
  ASSERT_GE(race.getCar().getGearbox().gear, 4);
  ASSERT_TRUE(race.getLaps().isLapTimerRunning());
  ASSERT_GT(toKmh(race.getCar().getSpeed()), 100.0f);
  // Worn tyres, as after a few hard corners.
  for (Wheel& wheel : race.getCar().getWheels())
    wheel.scrub(1.0f, 1.0f);
  ASSERT_LT(race.getCar().getWheels()[0].getShine(), Wheel::kFreshShine);

  race.getRace().quickRestart();
  RaceCar& car = race.getCar();
  EXPECT_EQ(car.getPosition(), grid);
  EXPECT_EQ(toKmh(car.getSpeed()), 0.0f);
  EXPECT_EQ(car.getGearbox().gear, 1);
  EXPECT_FALSE(car.getEngine().failed);
  EXPECT_EQ(car.getEngine().rpm, car.getEngine().idleRpm);
  for (const Wheel& wheel : car.getWheels()) {
    EXPECT_EQ(wheel.getAngularSpeed(), 0.0f);
    EXPECT_EQ(wheel.getShine(), Wheel::kFreshShine);
  }
  EXPECT_EQ(race.getState().car.speed, 0.0f) << "the state says so before any step";
  EXPECT_EQ(race.getState().car.gear, 1);
  EXPECT_FALSE(race.getLaps().isLapTimerRunning());
  EXPECT_EQ(race.getLaps().getLapTime(), 0.0f);
  EXPECT_EQ(race.getLaps().getBestLapTime(), 95.125f);

  // With the pedals let go it stays where it is, the clock stopped, for a second of race.
  letGo(car);
  for (int step = 0; step < stepsIn(1.0f); ++step)
    race.frame(kDt);
  EXPECT_LT(toKmh(car.getSpeed()), 0.5f);
  EXPECT_LT(glm::length(car.getPosition() - grid), 0.05f);
  EXPECT_EQ(car.getGearbox().gear, 1);
  EXPECT_FALSE(race.getLaps().isLapTimerRunning());

  // Quitting writes nothing over the record.
  race.getLaps().saveHighscore();
  EXPECT_EQ(contentOf(folder.record()), recordBefore);
  EXPECT_EQ(log.count("Quick restart: the car waits on the grid in first gear"), 1);
}

} // namespace
} // namespace orvo
