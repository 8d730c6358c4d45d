#include "DriveTestParts.h"
#include "HeadlessRace.h"
#include "game/core/Speed.h"
#include "KeyEvent.h"
#include "ScratchPath.h"

#include "game/level/BodyTags.h"
#include "game/core/PoseMath.h"
#include "game/level/LevelData.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <SDL3/SDL_events.h>

#include <algorithm>
#include <optional>
#include <string>

namespace orvo {
namespace {

// The real level with a car driven from the keyboard, stepped frame by frame as the game does.
class RaceContacts : public ::testing::Test {
protected:
  RaceContacts() : race(log.getLogger(), record) { std::filesystem::remove(record); }
  ~RaceContacts() override { std::filesystem::remove(record); }

  RaceCar& car() { return race.getCar(); }

  void key(SDL_Scancode scancode, bool down) {
    car().onEvent(test::keyEvent(down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP, scancode));
  }
  void tap(SDL_Scancode scancode) {
    key(scancode, true);
    key(scancode, false);
  }

  // Puts the car at `position` heading `yaw` (radians, left of -Z) and rolling at `speedKmh` in
  // `gear`, as if it had driven there.
  void placeCar(glm::vec3 position, float yaw, float speedKmh, int gear = 3) {
    car().setPosition(position);
    car().setRotation(yawRotation(yaw));
    for (int shift = 0; shift < gear; ++shift)
      tap(SDL_SCANCODE_UP);
    const float wheelSpeed = speedKmh / 3.6f / car().getWheels()[RaceCar::kRearLeft].getRadius();
    for (Wheel& wheel : car().getWheels())
      if (!wheel.isSteerable())
        wheel.setAngularSpeed(wheelSpeed);
  }

  // The deepest penetration of the car's box into any barrier, from a fresh collision pass at the
  // car body's current place.
  float deepestBarrierPenetration() {
    btDiscreteDynamicsWorld& world = race.getWorld().getWorld();
    world.performDiscreteCollisionDetection();
    const auto& barriers = race.getWorld().getBarrierBodies();
    const btRigidBody* carBody = &race.getWorld().getCarBody();
    float deepest = 0.0f;
    btDispatcher& dispatcher = *world.getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* other = manifold.getBody0() == carBody   ? manifold.getBody1()
                                       : manifold.getBody1() == carBody ? manifold.getBody0()
                                                                        : nullptr;
      if (other == nullptr || std::ranges::find(barriers, other) == barriers.end())
        continue;
      for (int c = 0; c < manifold.getNumContacts(); ++c)
        deepest = std::max(deepest, -manifold.getContactPoint(c).getDistance());
    }
    return deepest;
  }

  const std::filesystem::path record = test::scratchPath("orvo-contacts-") += "-highscore.txt";
  CapturedLog log;
  HeadlessRace race;
};

TEST_F(RaceContacts, SteeringIntoTheStartStraightBarrierPushesTheCarBackOutEveryTime) {
  // From the middle of the start straight at 80 km/h the car steers right until it heads about
  // 35 degrees off the straight, then drives on under throttle into the barrier row 13.6 m to the
  // right and keeps pressing into it.
  placeCar({0.0f, 0.0f, -60.0f}, 0.0f, 80.0f);
  key(SDL_SCANCODE_W, true);
  key(SDL_SCANCODE_D, true);

  int pushes = 0;
  int hits = 0;
  float hitSpeed = 0.0f;
  float speedAtHitKmh = 0.0f;
  int framesLeftInside = 0;
  bool insideAfterLastFrame = false;
  for (int frame = 0; frame < stepsIn(4.0f); ++frame) {
    if (car().getInput().isKeySteerRight() && (car().getRotation() * glm::vec3(0, 0, -1)).x > 0.6f)
      key(SDL_SCANCODE_D, false);
    const glm::vec3 before = car().getPosition();
    const float speedBeforeKmh = toKmh(car().getSpeed());
    const ContactReport report = race.getRace().step(kDt);
    // The sound hears one hit, however often the car is pushed out while it leans on the wall.
    if (const RaceState& state = race.getState(); state.impacts.barrierSpeed > 0.0f) {
      ++hits;
      hitSpeed = state.impacts.barrierSpeed;
      EXPECT_EQ(state.barrierHits, hits);
      EXPECT_EQ(state.lastHitSpeed, hitSpeed);
      speedAtHitKmh = speedBeforeKmh;
    }
    bool inside = false;
    if (report.pushed) {
      ++pushes;
      // The deepest contact's normal lies against the barrier's face: the push is to the left.
      EXPECT_LT(report.push.x, 0.0f) << frame;
      EXPECT_LT(glm::length(report.push), 1.0f) << frame << ": one frame cannot go this deep";
      // Pushed out, then moved on by the step's own travel.
      const glm::vec3 expected = before + 1.01f * report.push + car().getAxis() * car().getTravel();
      EXPECT_NEAR(car().getPosition().x, expected.x, 1e-4f) << frame;
      EXPECT_NEAR(car().getPosition().z, expected.z, 1e-4f) << frame;
      // A manifold holds at most four points, and now and then the deepest of them is not the
      // box's deepest corner, so a few centimetres can be left after the push. The next frame
      // then starts from that and pushes the rest out: the car never stays in the wall.
      const float left = deepestBarrierPenetration();
      inside = left > 0.011f * glm::length(report.push) + 1e-3f;
      EXPECT_LT(left, 0.15f) << frame;
      EXPECT_FALSE(inside && insideAfterLastFrame) << frame << ": still " << left << " m inside the barrier";
      framesLeftInside += inside;
    } else {
      const glm::vec3 expected = before + car().getAxis() * car().getTravel();
      EXPECT_NEAR(glm::distance(car().getPosition(), expected), 0.0f, 1e-4f) << frame;
    }
    insideAfterLastFrame = inside;
    EXPECT_LT(car().getPosition().x + 1.0f, level::kBarrierOffset) << frame << ": the car is through the wall";
  }
  EXPECT_LT(framesLeftInside, pushes / 10);
  EXPECT_GT(pushes, 30) << "the car should have leant on the barrier for a good while";
  EXPECT_EQ(log.count("Smashed a foam board!"), 0);
  EXPECT_EQ(hits, 1);
  // Some 35 degrees to the wall after gaining speed under throttle from 80 km/h: about 20 m/s
  // straight into it, not the car's whole speed.
  EXPECT_GT(hitSpeed, 10.0f);
  EXPECT_LT(hitSpeed, 0.75f * speedAtHitKmh / 3.6f);
}

TEST_F(RaceContacts, RunningIntoAFoamBoardSmashesItOnceAndItFliesOff) {
  // The first board stands on the verge left of the start straight; the car runs along the
  // track's left edge into its end.
  const glm::vec3 boardStart = level::kBoardTable[0].position;
  placeCar({boardStart.x + 2.5f, 0.0f, boardStart.z + 30.0f}, 0.0f, 72.0f);
  key(SDL_SCANCODE_W, true);
  btRigidBody& board = *race.getWorld().getBoardBodies()[0];

  int smashed = 0;
  int frame = 0;
  for (; frame < stepsIn(3.0f) && smashed == 0; ++frame) {
    smashed += race.getRace().step(kDt).boardsSmashed;
  }
  ASSERT_EQ(smashed, 1) << "the car never reached the board";
  EXPECT_EQ(log.count("Smashed a foam board!"), 1);
  EXPECT_EQ(race.getState().impacts.boardsSmashed, 1);
  EXPECT_EQ(race.getState().boardsSmashed, 1);
  EXPECT_FALSE(board.isStaticObject());
  EXPECT_NEAR(1.0f / board.getInvMass(), 25.0f, 1e-3f);
  for (size_t i = 1; i < race.getWorld().getBoardBodies().size(); ++i)
    EXPECT_TRUE(race.getWorld().getBoardBodies()[i]->isStaticObject()) << i;

  // It is thrown up, and the race's state follows its body from now on. (The car's kinematic box
  // still overlaps it in this step and shoves it along the car's way, so the post-step velocity
  // is not the bare impulse; the impulse itself is checked on a small world.)
  EXPECT_GT(board.getLinearVelocity().y(), 1.0f);
  for (int i = 0; i < stepsIn(0.5f); ++i) {
    smashed += race.getRace().step(kDt).boardsSmashed;
    EXPECT_EQ(race.getState().impacts.boardsSmashed, 0) << "a hit is heard once";
    const Pose& boardPose = race.getState().boards[0];
    btTransform pose;
    board.getMotionState()->getWorldTransform(pose);
    // The flying body is centred on the board's box; the board is drawn at its foot, 3 m lower.
    const btVector3 foot = pose * btVector3(0.0f, -3.0f, 0.0f);
    EXPECT_NEAR(glm::distance(boardPose.position, glm::vec3(foot.x(), foot.y(), foot.z())), 0.0f, 1e-4f) << i;
    EXPECT_EQ(boardPose.rotation,
              glm::quat(pose.getRotation().w(), pose.getRotation().x(), pose.getRotation().y(), pose.getRotation().z()))
        << i;
  }
  EXPECT_GT(glm::distance(race.getState().boards[0].position, boardStart), 0.3f);
  EXPECT_EQ(race.getState().boards[1].position, level::kBoardTable[1].position) << "the others stand";

  // The car right on the board again: it is not smashed a second time.
  const btVector3 origin = board.getWorldTransform().getOrigin();
  car().setPosition({origin.x(), 0.0f, origin.z()});
  smashed += race.getRace().step(kDt).boardsSmashed;
  EXPECT_EQ(smashed, 1);
  EXPECT_EQ(log.count("Smashed a foam board!"), 1);
  EXPECT_NEAR(1.0f / board.getInvMass(), 25.0f, 1e-3f);
}

// Regression: the standing board's collider reaches about 2 m into the verge and ground meshes; a
// smashed board that kept it was pushed out sideways, sank through the meshes within two seconds
// and fell without end, taking the drawn board with it.
TEST_F(RaceContacts, SmashedBoardNeverFallsThroughTheGround) {
  const glm::vec3 boardStart = level::kBoardTable[0].position;
  placeCar({boardStart.x + 2.5f, 0.0f, boardStart.z + 30.0f}, 0.0f, 72.0f);
  key(SDL_SCANCODE_W, true);
  for (int frame = 0; frame < stepsIn(5.0f); ++frame) {
    race.frame(kDt);
    ASSERT_GT(race.getState().boards[0].position.y, level::kGroundLevel) << frame;
  }
  EXPECT_FALSE(race.getWorld().getBoardBodies()[0]->isStaticObject());
}

// A run into the start straight's right-hand barrier row: the heading's angle to the barrier's
// face, the speed and the gear the car comes in with.
struct BarrierRun {
  float degreesToBarrier;
  float speedKmh;
  int gear;
};

class BarrierEscape : public RaceContacts, public ::testing::WithParamInterface<BarrierRun> {
protected:
  // The car's speed as its positions show it: the distance from where one step's push-out leaves
  // it, clear of the walls, to where the next one's does, over the step's time.
  struct MotionProbe {
    std::optional<glm::vec3> lastClear;
    float measuredKmh(const glm::vec3& clear) {
      const float kmh = lastClear ? glm::distance(clear, *lastClear) / kDt * 3.6f : 0.0f;
      lastClear = clear;
      return kmh;
    }
  };
};

// Regression: the driving model never learnt that a barrier had stopped the car. Pinned nose-first
// at the wall, it kept its wheels spinning at the speed it hit with and climbed on to the limiter
// with the throttle held; the speedometer showed that speed, and full lock could not free the car
// because the steering hardly turns it at a speed it did not have.
TEST_P(BarrierEscape, TheHitTakesTheSpeedIntoTheBarrierOutAndFullLockDrivesTheCarOff) {
  const BarrierRun run = GetParam();
  // Heading right of -Z by the angle, from the middle of the straight, 8 m short of the barrier.
  placeCar({level::kBarrierOffset - 8.0f, 0.0f, -60.0f}, -glm::radians(run.degreesToBarrier), run.speedKmh, run.gear);
  key(SDL_SCANCODE_W, true);

  MotionProbe probe;
  float displayedKmh = toKmh(car().getSpeed());
  float worstMismatchKmh = 0.0f;
  bool hit = false;
  glm::vec3 outOfBarrier{0.0f};
  // One step: the car's speed as shown in the last step against its motion in it, once the car
  // has reached the barrier (the step it reaches the wall in ends part-way, at the wall).
  const auto stepAndCompare = [&] {
    const glm::vec3 before = car().getPosition();
    const ContactReport report = race.getRace().step(kDt);
    const bool hitNow = report.pushed && !hit;
    if (hitNow) {
      hit = true;
      outOfBarrier = glm::normalize(report.push);
    }
    const float measuredKmh = probe.measuredKmh(before + 1.01f * report.push);
    if (hit && !hitNow)
      worstMismatchKmh = std::max(worstMismatchKmh, std::abs(displayedKmh - measuredKmh));
    displayedKmh = toKmh(car().getSpeed());
  };

  for (int frame = 0; frame < stepsIn(1.0f) && !hit; ++frame)
    stepAndCompare();
  ASSERT_TRUE(hit) << "the car never reached the barrier";
  EXPECT_GT(glm::dot(outOfBarrier, glm::vec3(-1.0f, 0.0f, 0.0f)), 0.95f) << "not the start straight's right-hand row";
  // The player holds the throttle against the wall for a second.
  for (int frame = 0; frame < stepsIn(1.0f); ++frame)
    stepAndCompare();
  const float pinnedAt = glm::dot(car().getPosition(), outOfBarrier);

  // Stopped against the wall, the player drops to first (sixth at a standstill only creeps).
  for (int gear = run.gear; gear > 1; --gear)
    car().shiftDown();
  key(SDL_SCANCODE_A, true);
  float secondsToLeave = -1.0f;
  for (int frame = 0; frame < stepsIn(2.0f); ++frame) {
    stepAndCompare();
    if (secondsToLeave < 0.0f && glm::dot(car().getPosition(), outOfBarrier) - pinnedAt > 1.0f)
      secondsToLeave = static_cast<float>(frame + 1) * kDt;
  }
  RecordProperty("worst_speed_mismatch_kmh", std::to_string(worstMismatchKmh));
  RecordProperty("seconds_to_leave", std::to_string(secondsToLeave));
  EXPECT_LT(worstMismatchKmh, 5.0f) << "the speedometer left the car's motion behind";
  EXPECT_GT(secondsToLeave, 0.0f) << "full lock and throttle did not take the car 1 m off the barrier in 2 s";
}

INSTANTIATE_TEST_SUITE_P(HeadOnAndAtThirtyDegrees, BarrierEscape,
                         ::testing::Values(BarrierRun{90.0f, 100.0f, 3}, BarrierRun{90.0f, 250.0f, 6},
                                           BarrierRun{30.0f, 100.0f, 3}, BarrierRun{30.0f, 250.0f, 6}),
                         [](const auto& caseInfo) {
                           return fmt::format("{}DegreesAt{}Kmh", caseInfo.param.degreesToBarrier,
                                              caseInfo.param.speedKmh);
                         });

} // namespace
} // namespace orvo
