#include "AngleBetween.h"

#include "game/car/SteeringWheelTurn.h"
#include "game/car/Wheel.h"
#include "game/replay/ReplayClock.h"
#include "game/replay/ReplayLap.h"
#include "game/replay/ReplayPlayback.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace orvo {
namespace {

// Two frames a sixtieth of a second apart: the car moving and turning, a wheel rolling well over
// half a turn between them, a shift, and a board flying.
ReplayLap twoFrames() {
  ReplayLap lap{.number = 3, .duration = ReplayLap::kInterval, .startBoards = {Pose{}, Pose{{5.0f, 0.0f, 0.0f}}}};
  ReplayFrame a{.distance = 100.0f, .body = {{0.0f, 0.0f, 0.0f}, glm::angleAxis(0.0f, glm::vec3(0, 1, 0))}};
  a.wheelSpin = {1.0f, 1.0f, 1.0f, 1.0f};
  a.speed = 50.0f;
  a.rpm = 6000.0f;
  a.gear = 3;
  a.controls.steering = 0.2f;
  a.steeringWheelAngle = 0.1f;
  ReplayFrame b = a;
  b.distance = 101.0f;
  b.body = {{0.0f, 0.0f, -1.0f}, glm::angleAxis(0.2f, glm::vec3(0, 1, 0))};
  // Wrapped as the wheel keeps it: 4 rad on from 1 rad.
  b.wheelSpin.fill(5.0f - 2.0f * glm::pi<float>());
  b.wheelRoll.fill(4.0f);
  b.speed = 52.0f;
  b.rpm = 4000.0f;
  b.gear = 4;
  b.controls.steering = 0.4f;
  b.steeringWheelAngle = 0.3f;
  b.boardMovesEnd = 1;
  lap.frames = {a, b};
  lap.boardMoves = {{.board = 1, .pose = {{5.0f, 2.0f, 0.0f}}}};
  return lap;
}

using test::angleBetween;

// Between two frames every pose lies between them and every value in proportion; the gear is the
// nearer frame's.
TEST(ReplayLap, AMomentBetweenTwoFramesLiesBetweenThem) {
  const ReplayLap lap = twoFrames();
  const ReplayFrame& a = lap.frames[0];
  const ReplayFrame& b = lap.frames[1];
  struct Case {
    float t;
    int gear;
  };
  for (const Case& c : {Case{0.0f, 3}, Case{0.25f, 3}, Case{0.5f, 4}, Case{0.75f, 4}, Case{1.0f, 4}}) {
    SCOPED_TRACE(c.t);
    const RaceState state = lap.stateAt(c.t * ReplayLap::kInterval);
    const CarState& car = state.car;
    EXPECT_NEAR(car.body.position.z, -c.t, 1e-4f);
    EXPECT_NEAR(angleBetween(car.body.rotation, a.body.rotation), 0.2f * c.t, 1e-3f);
    EXPECT_NEAR(angleBetween(car.body.rotation, b.body.rotation), 0.2f * (1.0f - c.t), 1e-3f);
    EXPECT_NEAR(car.speed, 50.0f + 2.0f * c.t, 1e-3f);
    EXPECT_NEAR(car.engineRpm, 6000.0f - 2000.0f * c.t, 1e-2f);
    EXPECT_EQ(car.gear, c.gear);
    EXPECT_NEAR(car.controls.steering, 0.2f + 0.2f * c.t, 1e-5f);
    EXPECT_NEAR(state.lap.distance, 100.0f + c.t, 1e-4f);
    // The wheel rolls forwards by 4 rad (not back the short way round) and sits on its hub.
    const Pose wheel = wheelPose(car.body, kWheelMountPoints[2], 0.0f, 1.0f + 4.0f * c.t);
    EXPECT_NEAR(glm::distance(car.wheels[2].pose.position, wheel.position), 0.0f, 1e-4f);
    EXPECT_NEAR(angleBetween(car.wheels[2].pose.rotation, wheel.rotation), 0.0f, 2e-3f);
    const Pose steeringWheel = steeringWheelPose(car.body, SteeringWheelTurn::kHub, 0.1f + 0.2f * c.t);
    EXPECT_NEAR(angleBetween(car.steeringWheel.rotation, steeringWheel.rotation), 0.0f, 2e-3f);
    // The board flies from where it stood to where the second frame has it; the other stands.
    EXPECT_NEAR(state.boards[1].position.y, 2.0f * c.t, 1e-5f);
    EXPECT_EQ(state.boards[0], Pose{});
  }
}

TEST(ReplayLap, TimesAndDistancesAreHeldAtTheLapsEnds) {
  const ReplayLap lap = twoFrames();
  EXPECT_EQ(lap.stateAt(-1.0f).car.speed, 50.0f);
  EXPECT_EQ(lap.stateAt(10.0f).car.speed, 52.0f);
  EXPECT_EQ(lap.timeAt(0.0f), 0.0f);
  EXPECT_NEAR(lap.timeAt(100.5f), 0.5f * ReplayLap::kInterval, 1e-6f);
  EXPECT_EQ(lap.timeAt(500.0f), lap.duration);
  EXPECT_NEAR(lap.distanceAt(0.5f * ReplayLap::kInterval), 100.5f, 1e-4f);
}

// The replay's clock over two seconds of real time at 60 frames a second, from 10 s into a lap of
// 60 s: it runs at the rate asked for, pauses at the end, and steps frames only while paused.
TEST(ReplayClock, RunsAtItsRateAndStopsAtTheEnd) {
  struct Case {
    float rate;
    float expected;
  };
  for (const Case& c : {Case{0.25f, 10.5f}, Case{1.0f, 12.0f}, Case{4.0f, 18.0f}, Case{8.0f, 18.0f},
                        Case{0.1f, 10.5f}}) {
    SCOPED_TRACE(c.rate);
    ReplayClock clock(60.0f);
    clock.seek(10.0f);
    clock.setRate(c.rate);
    clock.play();
    for (int frame = 0; frame < 120; ++frame)
      clock.advance(1.0f / 60.0f);
    EXPECT_NEAR(clock.getTime(), c.expected, 1e-3f);
  }

  ReplayClock clock(60.0f);
  clock.seek(59.0f);
  clock.setRate(4.0f);
  clock.play();
  clock.advance(1.0f);
  EXPECT_EQ(clock.getTime(), 60.0f);
  EXPECT_FALSE(clock.isPlaying()) << "it pauses at the end";
  clock.play();
  EXPECT_EQ(clock.getTime(), 0.0f) << "played from the end, it starts again";
  clock.step(3, ReplayLap::kInterval);
  EXPECT_FALSE(clock.isPlaying());
  EXPECT_NEAR(clock.getTime(), 3.0f * ReplayLap::kInterval, 1e-6f);
  clock.step(-10, ReplayLap::kInterval);
  EXPECT_EQ(clock.getTime(), 0.0f);
  clock.advance(1.0f);
  EXPECT_EQ(clock.getTime(), 0.0f) << "paused, real time does not move it";
  clock.seek(100.0f);
  EXPECT_EQ(clock.getTime(), 60.0f);
  clock.setDuration(30.0f);
  EXPECT_EQ(clock.getTime(), 30.0f);
}

// A lap of `seconds` at a steady `speed` down the -Z axis from the origin.
std::shared_ptr<const ReplayLap> steadyLap(float speed, float seconds) {
  auto lap = std::make_shared<ReplayLap>();
  lap->duration = seconds;
  const auto frames = static_cast<size_t>(seconds / ReplayLap::kInterval);
  for (size_t i = 0; i <= frames; ++i) {
    const float distance = speed * (i == frames ? seconds : static_cast<float>(i) * ReplayLap::kInterval);
    lap->frames.push_back({.distance = distance, .body = {{0.0f, 0.0f, -distance}}, .speed = speed});
  }
  return lap;
}

// A lap at 10 m/s watched against one at 20 m/s: by distance the compared car is where the watched
// one is, by time twice as far; the delta is the time the watched lap lost to the same distance.
TEST(ReplayPlayback, PlacesTheComparedLapByDistanceOrByTimeAndTellsTheGap) {
  const level::Circuit oval({{.length = 500.0f}, {.radius = 80.0f, .turnDegrees = 180.0f},
                             {.length = 500.0f}, {.radius = 80.0f, .turnDegrees = 180.0f}});
  const TracksideCameras cameras(oval, nullptr);
  ReplayPlayback playback(steadyLap(10.0f, 20.0f), steadyLap(20.0f, 10.0f), cameras);
  struct Case {
    float time;
    float byDistance;
    float byTime;
    float delta;
  };
  for (const Case& c : {Case{0.0f, 0.0f, 0.0f, 0.0f}, Case{2.0f, 20.0f, 40.0f, 1.0f}, Case{8.0f, 80.0f, 160.0f, 4.0f},
                        Case{15.0f, 150.0f, 200.0f, 7.5f}}) {
    SCOPED_TRACE(c.time);
    playback.getClock().seek(c.time);
    EXPECT_NEAR(playback.distance(), 10.0f * c.time, 1e-2f);
    playback.setAlignment(ReplayAlignment::Distance);
    EXPECT_NEAR(-playback.comparedPose()->position.z, c.byDistance, 1e-2f);
    playback.setAlignment(ReplayAlignment::Time);
    EXPECT_NEAR(-playback.comparedPose()->position.z, c.byTime, 1e-2f) << "held at the compared lap's end";
    EXPECT_NEAR(*playback.delta(), c.delta, 1e-3f);
  }
  playback.seekDistance(55.0f);
  EXPECT_NEAR(playback.getClock().getTime(), 5.5f, 1e-3f);
  playback.compareWith(nullptr);
  EXPECT_FALSE(playback.comparedPose().has_value());
  EXPECT_FALSE(playback.delta().has_value());
}

} // namespace
} // namespace orvo
