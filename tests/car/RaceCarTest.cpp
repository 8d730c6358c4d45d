/*
 * Drives the race car step by step without a window or GPU and compares engine, gearbox, steering,
 * wheels and tyres with worked-out numbers. Input events enter through the drawn car object, which
 * passes them to the car; step(dt) then advances the simulation, and show() copies the car's state
 * into the objects that draw it. A test therefore sends events, steps, and calls show() before it
 * reads an object. Many tests write the rear wheels' speed directly, which saves accelerating to
 * it. Each test gets a fresh car at the origin, in neutral.
 */
#include "game/car/RaceCar.h"

#include "KeyEvent.h"
#include "game/core/Speed.h"
#include "game/hud/Hud.h"
#include "game/objects/CarObject.h"
#include "game/objects/CockpitObject.h"
#include "game/objects/SteeringWheelObject.h"
#include "game/objects/WheelObject.h"

#include <SDL3/SDL_gamepad.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace orvo {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Negative values push the stick left or up, and the range is uneven: -32768 to 32767. SDL_Event
// is a union whose members all begin with the type, so both type lines write the same place; the
// rest stays zero.
SDL_Event axisEvent(SDL_GamepadAxis axis, Sint16 value) {
  SDL_Event event{};
  event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
  event.gaxis.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
  event.gaxis.axis = static_cast<Uint8>(axis);
  event.gaxis.value = value;
  return event;
}

// A press only; no matching release is ever sent.
SDL_Event buttonEvent(SDL_GamepadButton button) {
  SDL_Event event{};
  event.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
  event.gbutton.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
  event.gbutton.button = static_cast<Uint8>(button);
  event.gbutton.down = true;
  return event;
}

// Yaw of a rotation about +Y, from where it sends the nose (-Z).
float yawOf(const glm::quat& rotation) {
  // A turn by a about +Y sends the nose to (-sin a, 0, -cos a), so negating both parts gives atan2
  // the sine and cosine. Straight ahead yields 0, and a quarter turn left, nose at (-1, 0, 0),
  // yields +pi/2.
  const glm::vec3 nose = rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  return std::atan2(-nose.x, -nose.z);
}

// The race's car, and the objects that draw it as the game sets them up, without meshes or
// pipelines: nothing here may need a GPU.
class CarTest : public ::testing::Test {
protected:
  // The car takes ownership of the engine and gearbox. The wheel pointers lead into the car
  // itself, so they hold only as long as this car does.
  CarTest()
      : car(std::make_unique<RaceCar>(Pose{}, std::make_unique<Engine>(), std::make_unique<Gearbox>())),
        frontLeft(&car->getWheels()[RaceCar::kFrontLeft]), frontRight(&car->getWheels()[RaceCar::kFrontRight]),
        rearLeft(&car->getWheels()[RaceCar::kRearLeft]), rearRight(&car->getWheels()[RaceCar::kRearRight]) {
    for (auto& wheel : wheelObjects)
      wheel = std::make_unique<WheelObject>(kindCreateInfo<WheelObject>(nullptr, nullptr));
    steeringWheel = std::make_unique<SteeringWheelObject>(kindCreateInfo<SteeringWheelObject>(nullptr, nullptr));
    cockpit = std::make_unique<CockpitObject>(kindCreateInfo<CockpitObject>(nullptr, nullptr));
    carObject = std::make_unique<CarObject>(kindCreateInfo<CarObject>(nullptr, nullptr),
                                            std::array<WheelObject*, 4>{wheelObjects[0].get(), wheelObjects[1].get(),
                                                                        wheelObjects[2].get(), wheelObjects[3].get()},
                                            steeringWheel.get(), cockpit.get());
    // From here on an event given to the car object ends in the car's own onEvent, the route that
    // send() uses.
    carObject->setDriver([this](const SDL_Event& event) { car->onEvent(event); });
  }

  // The objects posed from the car's state, as each frame does.
  void show() { carObject->show(car->state()); }
  float speedKmh() const { return toKmh(car->getSpeed()); }
  const CarControls& controls() const { return car->getInput().controls(); }
  void step(float dt) { car->step(dt); }
  // Through the drawn car, as the scene hands it the driver's events.
  void send(const SDL_Event& event) { carObject->onEvent(event); }
  // Down and up with no step between them: enough for a shift, which happens on the event, but too
  // short for a held pedal or steering key to act.
  void press(SDL_Scancode scancode) {
    send(test::keyEvent(SDL_EVENT_KEY_DOWN, scancode));
    send(test::keyEvent(SDL_EVENT_KEY_UP, scancode));
  }
  // Only the rear wheels are driven and the car's speed follows them, but not before the next
  // step: until then getSpeed() still gives the old value.
  void setRearWheelSpeed(float speed) {
    rearLeft->setAngularSpeed(speed);
    rearRight->setAngularSpeed(speed);
  }
  // Rear wheel speed that makes the car travel at the given speed.
  static float wheelSpeedFor(float kmh) { return kmh / 3.6f / 0.5f; }

  // Must stay above the wheel pointers: members are built in declaration order, and the pointers
  // are fetched from the finished car.
  std::unique_ptr<RaceCar> car;
  Wheel* frontLeft;
  Wheel* frontRight;
  Wheel* rearLeft;
  Wheel* rearRight;
  std::array<std::unique_ptr<WheelObject>, 4> wheelObjects;
  std::unique_ptr<SteeringWheelObject> steeringWheel;
  std::unique_ptr<CockpitObject> cockpit;
  // Holds plain pointers to the wheels, steering wheel and cockpit above. Being declared last, it
  // is destroyed first, while they still exist.
  std::unique_ptr<CarObject> carObject;
};

TEST(EngineTest, TorqueComesFromTheIdlePointOfTheCurve) {
  const Engine engine;
  // The same 81.477 enters the drive worked out for first gear from rest further down.
  EXPECT_NEAR(engine.torque, 81.477f, 0.001f);
  EXPECT_EQ(engine.rpm, 2000.0f);
  EXPECT_FALSE(engine.failed);
}

TEST(GearboxTest, NeutralHasNoRatioAndGearsMapOneToSix) {
  const Gearbox gearbox;
  EXPECT_EQ(gearbox.ratio(0), 0.0f);
  EXPECT_EQ(gearbox.ratio(1), 2.8f);
  EXPECT_EQ(gearbox.ratio(6), 0.3f);
  // A gear past sixth gives 0, like neutral, so a stray index transmits no drive.
  EXPECT_EQ(gearbox.ratio(7), 0.0f);
}

// Names and kinds are pinned as literals, so renaming or renumbering one of these objects shows up
// here.
TEST_F(CarTest, ObjectsCarryTheirNamesAndKinds) {
  EXPECT_EQ(carObject->getName(), "Car");
  EXPECT_EQ(carObject->getKind(), 2u);
  EXPECT_EQ(wheelObjects[2]->getName(), "Tire");
  EXPECT_EQ(wheelObjects[2]->getKind(), 1u);
  EXPECT_EQ(steeringWheel->getName(), "Steering Wheel");
  EXPECT_EQ(steeringWheel->getKind(), 7u);
  EXPECT_EQ(cockpit->getName(), "Cockpit");
  EXPECT_EQ(cockpit->getKind(), 17u);
  for (const GameObject* object :
       std::vector<const GameObject*>{carObject.get(), wheelObjects[0].get(), steeringWheel.get()})
    EXPECT_EQ(object->boundingSphereRadius(), 10.0f);
}

TEST_F(CarTest, NeutralIdlesAtIdleSpeedAndRevsToTheLimiterWithoutFailing) {
  // With no throttle the revs would fall on each step; idle is the floor that holds them at 2000.
  for (int i = 0; i < 5; ++i) {
    step(0.016f);
    EXPECT_EQ(car->getEngine().rpm, 2000.0f) << "idle step " << i;
  }

  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
  // Per step, not per second: a long and a short frame rev the same.
  const std::vector<float> stepLengths{0.1f, 0.001f, 0.05f};
  float expected = 2000.0f;
  for (int i = 0; i < 60; ++i) {
    step(stepLengths[static_cast<size_t>(i) % stepLengths.size()]);
    // From 2000 the limiter is reached after (9000 - 2000) / 200 = 35 steps, and the remaining 25
    // check that it holds. Whole hundreds are exact in a float, hence the comparison without a
    // tolerance.
    expected = std::min(expected + 200.0f, 9000.0f);
    ASSERT_EQ(car->getEngine().rpm, expected) << "throttle step " << i;
  }
  EXPECT_FALSE(car->getEngine().failed);
  EXPECT_EQ(car->getTravel(), 0.0f) << "neutral drives nothing";
  EXPECT_EQ(rearLeft->getAngularSpeed(), 0.0f);

  send(test::keyEvent(SDL_EVENT_KEY_UP, SDL_SCANCODE_W));
  step(0.016f);
  EXPECT_EQ(car->getEngine().rpm, 8800.0f);
  // From 8800 it takes 34 steps of 200 down to idle; the last six show that the revs stop there.
  for (int i = 0; i < 40; ++i)
    step(0.016f);
  EXPECT_EQ(car->getEngine().rpm, 2000.0f);
}

TEST_F(CarTest, FirstGearFromRestDrivesTheRearWheelsOnly) {
  // The gear goes in before the throttle and before any step, so the first step already drives
  // through first gear at idle revs.
  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_UP));
  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
  const float dt = 0.01f;
  step(dt);
  // D = (1 - 2000/9000) × 81.477 × 2.8 × 0.5, less the rolling loss of 2 per second.
  const float drive = rearLeft->getAngularSpeed() / dt + 2.0f;
  EXPECT_NEAR(drive, 88.7f, 0.05f);
  EXPECT_EQ(rearRight->getAngularSpeed(), rearLeft->getAngularSpeed());
  EXPECT_EQ(frontLeft->getAngularSpeed(), 0.0f);
  EXPECT_EQ(frontRight->getAngularSpeed(), 0.0f);
  // The first step moves with the speed the wheels had before it: none.
  EXPECT_EQ(speedKmh(), 0.0f);
  EXPECT_EQ(car->getPosition(), glm::vec3(0.0f));

  // Read before the next step, which moves the car with this speed and then raises it. It is about
  // (88.7 - 2) × 0.01 = 0.867 rad/s, so the step covers some 0.0043 m and the car shows about 1.56
  // km/h.
  const float wheelSpeed = rearLeft->getAngularSpeed();
  step(dt);
  EXPECT_FLOAT_EQ(car->getTravel(), -0.5f * wheelSpeed * dt);
  EXPECT_FLOAT_EQ(speedKmh(), 0.5f * wheelSpeed * 3.6f);
  EXPECT_LT(car->getPosition().z, 0.0f) << "the car drives towards its nose, -Z";
  EXPECT_EQ(car->getPosition().x, 0.0f);

  float highest = 0.0f;
  for (int i = 0; i < 500; ++i) {
    step(dt);
    // The peak is tracked, not the final value, so revs that shot over the limiter and settled
    // again would still be caught.
    highest = std::max(highest, car->getEngine().rpm);
  }
  EXPECT_FALSE(car->getEngine().failed);
  // Drive and rolling loss balance where (1 - rpm/9000) × 114.06 = 2, at about 8842 rpm.
  EXPECT_GT(highest, 8800.0f);
  EXPECT_LE(highest, 9000.0f);
}

struct DownshiftCase {
  int targetGear;
  bool fails;
  // The revs one step after the downshift; a destroyed engine reads 0.
  float rpm;
};

class DownshiftTest : public CarTest, public ::testing::WithParamInterface<DownshiftCase> {};

TEST_P(DownshiftTest, OverRevOnADownshiftDestroysTheEngine) {
  const DownshiftCase& param = GetParam();
  // Six presses from neutral reach sixth. They come before the wheel speed is set, so no lower
  // gear ever meets 100 rad/s on a step.
  for (int i = 0; i < 6; ++i)
    press(SDL_SCANCODE_UP);
  // About 100 rad/s: 2292 rpm in sixth, 7638 in fourth, 11457 in third (limited), 16040 in second
  // (fails).
  setRearWheelSpeed(100.0f);
  step(0.01f);
  // Guards the premise: the engine has to survive sixth at this speed, or the failure below would
  // say nothing about the downshift.
  ASSERT_FALSE(car->getEngine().failed);
  // No step runs between these presses, so on the way to a low gear the engine is not run in the
  // gears passed through.
  while (car->getGearbox().gear > param.targetGear)
    press(SDL_SCANCODE_DOWN);
  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
  step(0.01f);
  EXPECT_EQ(car->getEngine().failed, param.fails);
  EXPECT_NEAR(car->getEngine().rpm, param.rpm, 1.0f);

  if (param.fails) {
    // Coasting: full throttle no longer drives, the wheels only lose their rolling loss.
    const float before = rearLeft->getAngularSpeed();
    step(0.01f);
    EXPECT_NEAR(rearLeft->getAngularSpeed(), before - 2.0f * 0.01f, 1e-4f);
    EXPECT_LT(car->getTravel(), 0.0f) << "the car keeps rolling";
    // Slowing down does not revive the engine.
    setRearWheelSpeed(1.0f);
    step(0.01f);
    EXPECT_TRUE(car->getEngine().failed);
    EXPECT_EQ(car->getEngine().rpm, 0.0f);
    car->getEngine().repair();
    step(0.01f);
    EXPECT_FALSE(car->getEngine().failed);
    // The wheels turn at about 1 rad/s, which even in first would mean only some 200 rpm, so the
    // repaired engine sits at its idle floor.
    EXPECT_EQ(car->getEngine().rpm, 2000.0f);
  }
}

// At a fixed wheel speed the revs go with the gear ratio: 2292 in sixth (0.3) become about 21400
// in first (2.8). Third shows that passing the limiter alone is harmless: 11457 is held at 9000,
// and the engine survives.
INSTANTIATE_TEST_SUITE_P(Gears, DownshiftTest,
                         ::testing::Values(DownshiftCase{4, false, 7637.9f}, DownshiftCase{3, false, 9000.0f},
                                           DownshiftCase{2, true, 0.0f}, DownshiftCase{1, true, 0.0f}),
                         [](const auto& testCase) { return "To" + std::to_string(testCase.param.targetGear); });

struct DownshiftWarningCase {
  float speedKmh;
  int gear;
  // Expected both of the warning and of the engine's fate once the key is pressed.
  bool warned;
};

class DownshiftWarningTest : public CarTest, public ::testing::WithParamInterface<DownshiftWarningCase> {};

// The warning comes before the key: it must say exactly what the downshift then does.
TEST_P(DownshiftWarningTest, WarnsExactlyWhenTheDownshiftWouldDestroyTheEngine) {
  const DownshiftWarningCase& param = GetParam();
  // Gear 0 presses nothing and stays in neutral.
  for (int i = 0; i < param.gear; ++i)
    press(SDL_SCANCODE_UP);
  setRearWheelSpeed(wheelSpeedFor(param.speedKmh));
  // The car takes over the wheels' speed only on a step, and the outlook should be that of a car
  // already travelling at it.
  step(0.01f);
  ASSERT_FALSE(car->getEngine().failed);

  // Has to be taken before the key is pressed; afterwards it would describe the gear below the new
  // one.
  const auto outlook = car->downshiftOutlook();
  // Below first lies neutral, where the wheels cannot over-rev the engine, and below neutral there
  // is nothing.
  if (param.gear <= 1) {
    EXPECT_FALSE(outlook.has_value()) << "no lower gear drives the engine";
  } else {
    ASSERT_TRUE(outlook.has_value());
    EXPECT_EQ(outlook->gear, param.gear - 1);
    EXPECT_EQ(outlook->destroysEngine, param.warned);
  }
  // The same verdict along the HUD's path, from the car's state through the readout to the text.
  // Without danger the text is empty.
  EXPECT_EQ(downshiftWarningText(CarReadout::of(car->state())).empty(), !param.warned);

  press(SDL_SCANCODE_DOWN);
  // The shift alone changes the gear; the engine meets the new revs on this step.
  step(0.01f);
  EXPECT_EQ(car->getEngine().failed, param.warned) << "the downshift itself";
  if (outlook && !param.warned) {
    // The outlook gives the uncapped revs, while the engine stops at the limiter: about 11900
    // foreseen at 100 km/h from second to first reads 9000. The tolerance covers what the wheels
    // lose on the step in between, 0.02 rad/s or some 4 rpm in first.
    EXPECT_NEAR(car->getEngine().rpm, std::min(outlook->rpm, Engine::kLimiterRpm), 20.0f)
        << "the needle lands where the bar showed it";
  }
}

// The pair at 100 and 102 km/h brackets the limit for a shift from second to first: 55.6 rad/s
// gives about 11900 rpm and 56.7 about 12100. Pairs at one speed, such as 150 km/h in fourth and
// third, show that the gear decides as well.
INSTANTIATE_TEST_SUITE_P(
    SpeedsAndGears, DownshiftWarningTest,
    ::testing::Values(DownshiftWarningCase{30.0f, 2, false}, DownshiftWarningCase{100.0f, 2, false},
                      DownshiftWarningCase{102.0f, 2, true}, DownshiftWarningCase{110.0f, 2, true},
                      DownshiftWarningCase{150.0f, 4, false}, DownshiftWarningCase{150.0f, 3, true},
                      DownshiftWarningCase{200.0f, 5, false}, DownshiftWarningCase{200.0f, 4, true},
                      DownshiftWarningCase{250.0f, 5, false}, DownshiftWarningCase{250.0f, 6, false},
                      DownshiftWarningCase{60.0f, 1, false}, DownshiftWarningCase{0.0f, 0, false}),
    [](const auto& testCase) {
      // The cast drops the decimals, since a test name may not contain a point.
      return std::to_string(static_cast<int>(testCase.param.speedKmh)) + "KmhInGear" +
             std::to_string(testCase.param.gear);
    });

// One speed at full left lock, with the turning of the car and the angle its front wheels show.
// The two are separate: wheels can stand at full lock while the car does not turn.
struct YawCase {
  float speedKmh;
  float yawRate;       // rad/s at full left lock
  float visualDegrees; // front wheels' steering angle
  // Exactly at top speed the factor is 0 or a rounding hair above it, so the shown angle is either
  // full lock or almost none; only the yaw is defined there.
  bool visualDefined = true;
};

class YawTest : public CarTest, public ::testing::WithParamInterface<YawCase> {};

TEST_P(YawTest, SteeringTurnsLessWithSpeedAndNotAtAStandstill) {
  const YawCase& param = GetParam();
  send(axisEvent(SDL_GAMEPAD_AXIS_LEFTX, -32767));
  // The stick sets the steering at once, without a step, unlike the keys, which build it up.
  ASSERT_EQ(controls().steering, 1.0f);
  setRearWheelSpeed(wheelSpeedFor(param.speedKmh));
  const float dt = 0.01f;
  step(dt);
  EXPECT_NEAR(speedKmh(), param.speedKmh, 0.01f);
  // The car starts at yaw 0, so one step's yaw divided by its length is the rate: 0.75 rad/s turns
  // it 0.0075 rad in 0.01 s.
  EXPECT_NEAR(yawOf(car->getRotation()) / dt, param.yawRate, 1e-3f);
  if (param.visualDefined) {
    EXPECT_NEAR(frontLeft->getSteerAngle(), glm::radians(param.visualDegrees), 1e-5f);
    EXPECT_NEAR(frontRight->getSteerAngle(), glm::radians(param.visualDegrees), 1e-5f);
  }
  EXPECT_EQ(rearLeft->getSteerAngle(), 0.0f);
  if (param.yawRate > 0.0f) {
    const glm::vec3 nose = car->getRotation() * glm::vec3(0.0f, 0.0f, -1.0f);
    EXPECT_LT(nose.x, 0.0f) << "positive steering turns left";
  }
}

// Halfway to the top speed of 250 km/h the shown angle is halved, from 15 to 7.5 degrees. From 250
// on the car no longer turns, and past it the wheels show full lock again. At a standstill they
// show full lock as well, but the car has no speed to turn with.
INSTANTIATE_TEST_SUITE_P(Speeds, YawTest,
                         ::testing::Values(YawCase{0.0f, 0.0f, 15.0f}, YawCase{125.0f, 0.75f, 7.5f},
                                           YawCase{250.0f, 0.0f, 15.0f, false}, YawCase{251.0f, 0.0f, 15.0f},
                                           YawCase{400.0f, 0.0f, 15.0f}),
                         [](const auto& testCase) {
                           return std::to_string(static_cast<int>(testCase.param.speedKmh)) + "kmh";
                         });

TEST_F(CarTest, KeyboardSteeringBuildsUpAndReturnsWithASnap) {
  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_A));
  // A held key adds 2 a second, so 0.1 for each 0.05 s.
  for (float expected : {0.1f, 0.2f, 0.3f}) {
    step(0.05f);
    EXPECT_NEAR(controls().steering, expected, 1e-6f);
  }
  send(test::keyEvent(SDL_EVENT_KEY_UP, SDL_SCANCODE_A));
  // Released, the steering returns twice as fast, at 4 a second: 0.3 - 0.12 = 0.18.
  step(0.03f);
  EXPECT_NEAR(controls().steering, 0.18f, 1e-6f);
  step(0.03f);
  EXPECT_EQ(controls().steering, 0.0f) << "0.06 lies inside the snap band";

  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_D));
  // Two seconds, four times what full lock takes, to show that it stays at -1.
  for (int i = 0; i < 40; ++i)
    step(0.05f);
  EXPECT_EQ(controls().steering, -1.0f) << "full right lock holds";
  send(test::keyEvent(SDL_EVENT_KEY_UP, SDL_SCANCODE_D));
  step(0.1f);
  EXPECT_NEAR(controls().steering, -0.6f, 1e-6f);
  step(0.1f);
  EXPECT_NEAR(controls().steering, -0.2f, 1e-6f);
  step(0.02f);
  EXPECT_NEAR(controls().steering, -0.12f, 1e-6f);
  // This step arrives at -0.08, which snaps to zero, whereas -0.12 above did not: the edge of the
  // band lies between them.
  step(0.01f);
  EXPECT_EQ(controls().steering, 0.0f);
}

// Let go at any angle, the steering comes back to the centre as fast as 4 a second allows and never
// crosses it, whatever the step length: a step longer than the snap band once swung it from one
// side to the other and back for ever.
TEST_F(CarTest, ReleasedSteeringComesBackWithoutCrossingTheCentreAtAnyStepLength) {
  for (const float dt : {1.0f / 144.0f, 1.0f / 120.0f, 1.0f / 30.0f, 0.04f, 0.07f, 0.1f, 1.0f / 6.0f, 0.25f}) {
    for (const SDL_Scancode key : {SDL_SCANCODE_A, SDL_SCANCODE_D}) {
      // Releases after one step, two steps and so on up to full lock, which takes 0.5 s. The extra
      // dt in the bound lets lengths that do not divide 0.5 get there too: with 0.07 s the eighth
      // step ends at 0.56 s.
      for (int heldSteps = 1; heldSteps * dt < 0.5f + dt; ++heldSteps) {
        // One car serves all the rounds. Each ends centred with no key held, so the next starts
        // from zero.
        send(test::keyEvent(SDL_EVENT_KEY_DOWN, key));
        for (int i = 0; i < heldSteps; ++i)
          step(dt);
        send(test::keyEvent(SDL_EVENT_KEY_UP, key));
        const float released = controls().steering;
        // Otherwise the round would pass without testing anything. A single step of 1/144 s gives
        // only about 0.014, well inside the snap band, so the snap must not act while a key is
        // held.
        ASSERT_NE(released, 0.0f);
        // The fewest steps the rate of 4 a second allows. From full lock with steps of 0.07 s that
        // is 1 / 0.28, rounded up to 4: 0.72, 0.44, 0.16, then 0.
        const int stepsBack = static_cast<int>(std::ceil(std::abs(released) / (4.0f * dt)));
        float last = released;
        for (int i = 0; i < stepsBack; ++i) {
          step(dt);
          const float now = controls().steering;
          // Zero belongs to neither side, so it is accepted before the signs are compared.
          ASSERT_TRUE(now == 0.0f || (now > 0.0f) == (released > 0.0f))
              << "crossed the centre: " << last << " to " << now << " with steps of " << dt << " s";
          ASSERT_LE(std::abs(now), std::abs(last)) << dt;
          last = now;
        }
        ASSERT_EQ(controls().steering, 0.0f) << "released at " << released << " with steps of " << dt << " s";
        // One step more, because a return that overshoots would leave the centre again here.
        step(dt);
        ASSERT_EQ(controls().steering, 0.0f) << "and it stays there";
      }
    }
  }
}

TEST_F(CarTest, SpinAngleStaysBoundedAndTravelNeverPositive) {
  for (int i = 0; i < 6; ++i)
    press(SDL_SCANCODE_UP);
  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
  setRearWheelSpeed(300.0f);
  // At 300 rad/s a step of 0.1 s turns a wheel by 30 rad, nearly five turns, so keeping the angle
  // bounded means removing several whole turns at a time.
  for (int i = 0; i < 500; ++i) {
    step(0.1f);
    // Switches once from throttle to brake; the other 299 steps, almost 30 s, are left for
    // stopping.
    if (i == 200) {
      // Full brake down to a standstill: the wheels stop at zero, never turn backwards.
      send(test::keyEvent(SDL_EVENT_KEY_UP, SDL_SCANCODE_W));
      send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_S));
    }
    // Travel counts downwards as the car drives forwards, so a value above zero would mean it had
    // rolled back past its start.
    ASSERT_LE(car->getTravel(), 0.0f) << "step " << i;
    ASSERT_GE(speedKmh(), 0.0f) << "step " << i;
    for (const Wheel& wheel : car->getWheels())
      ASSERT_LE(std::abs(wheel.getSpinAngle()), 2.0f * kPi) << "step " << i;
  }
  // Exactly zero, not merely small: the brake may not push the speed below it.
  EXPECT_EQ(rearLeft->getAngularSpeed(), 0.0f);
  EXPECT_EQ(speedKmh(), 0.0f);

  // Even a whole lap's travel handed in at once keeps the angle bounded.
  frontLeft->roll(-5000.0f, Pose{}, 0.0f);
  // At half a metre of radius, 5000 m are 10000 rad, close to 1600 turns in one call.
  EXPECT_LE(std::abs(frontLeft->getSpinAngle()), 2.0f * kPi);
}

// One axis event and everything it should leave behind. The five flags are given by position in
// the rows, so their order here matters.
struct AxisCase {
  SDL_GamepadAxis axis;
  Sint16 value;
  float steering, throttle, brake;
  bool steerLeft, steerRight, keyThrottle, keyBrake, keyboardDriving;
};

class GamepadAxisTest : public CarTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(GamepadAxisTest, AxesSetInputsOutsideTheirDeadZones) {
  const AxisCase& param = GetParam();
  // Start in keyboard mode with nothing held, so leaving it is visible.
  press(SDL_SCANCODE_F);
  ASSERT_TRUE(car->getInput().isKeyboardDriving());
  // No step follows, so the values checked are those the event itself sets.
  send(axisEvent(param.axis, param.value));
  EXPECT_NEAR(controls().steering, param.steering, 1e-4f);
  EXPECT_NEAR(controls().throttle, param.throttle, 1e-4f);
  EXPECT_NEAR(controls().brake, param.brake, 1e-4f);
  // The axes also set the flags of the matching keys, which is what lets a held trigger act as a
  // key once the keyboard takes over.
  EXPECT_EQ(car->getInput().isKeySteerLeft(), param.steerLeft);
  EXPECT_EQ(car->getInput().isKeySteerRight(), param.steerRight);
  EXPECT_EQ(car->getInput().isKeyThrottle(), param.keyThrottle);
  EXPECT_EQ(car->getInput().isKeyBrake(), param.keyBrake);
  EXPECT_EQ(car->getInput().isKeyboardDriving(), param.keyboardDriving);
}

// Steering has the opposite sign to the stick: 16384 / 32767 to the right is -0.50002. The lowest
// value, -32768, would come out just above 1 and is capped. The dead zone ends between 1600
// (0.049) and 1700 (0.052); outside it the value is used as it is, not rescaled. An axis at rest,
// or one the car does not use, leaves the keyboard in charge.
INSTANTIATE_TEST_SUITE_P(
    Axes, GamepadAxisTest,
    ::testing::Values(AxisCase{SDL_GAMEPAD_AXIS_LEFTX, -32767, 1.0f, 0, 0, true, false, false, false, false},
                      AxisCase{SDL_GAMEPAD_AXIS_LEFTX, -32768, 1.0f, 0, 0, true, false, false, false, false},
                      AxisCase{SDL_GAMEPAD_AXIS_LEFTX, 16384, -0.50002f, 0, 0, false, true, false, false, false},
                      AxisCase{SDL_GAMEPAD_AXIS_LEFTX, 1600, 0.0f, 0, 0, false, false, false, false, true},
                      AxisCase{SDL_GAMEPAD_AXIS_LEFTX, -1600, 0.0f, 0, 0, false, false, false, false, true},
                      AxisCase{SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767, 0, 1.0f, 0, false, false, true, false, false},
                      AxisCase{SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1700, 0, 0.05188f, 0, false, false, true, false, false},
                      AxisCase{SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1600, 0, 0.0f, 0, false, false, false, false, true},
                      AxisCase{SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 8192, 0, 0, 0.25001f, false, false, false, true, false},
                      AxisCase{SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0, 0, 0, 0.0f, false, false, false, false, true},
                      AxisCase{SDL_GAMEPAD_AXIS_RIGHTX, -32767, 0, 0, 0, false, false, false, false, true}),
    [](const auto& testCase) {
      // The index keeps the names unique, since several rows use the same axis.
      return std::string(SDL_GetGamepadStringForAxis(testCase.param.axis)) + "_" + std::to_string(testCase.index);
    });

TEST_F(CarTest, GamepadValuesStandUntilAKeyIsPressed) {
  send(axisEvent(SDL_GAMEPAD_AXIS_LEFTX, -16384));
  send(axisEvent(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 16384));
  // Half a second, four times what a released key would need to centre from 0.5.
  for (int i = 0; i < 10; ++i)
    step(0.05f);
  EXPECT_NEAR(controls().steering, 0.5f, 1e-4f) << "no return to centre in gamepad mode";
  EXPECT_NEAR(controls().throttle, 0.5f, 1e-4f);

  // Moving the stick back inside the dead zone centres it at once.
  send(axisEvent(SDL_GAMEPAD_AXIS_LEFTX, 100));
  EXPECT_EQ(controls().steering, 0.0f);

  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F));
  EXPECT_TRUE(car->getInput().isKeyboardDriving());
  // Key flags become pedal values on a step, not on the event.
  step(0.05f);
  EXPECT_EQ(controls().throttle, 1.0f) << "the trigger's held flag now drives as a key";
  // A trigger at rest clears its held flag without taking control back from the keyboard, so the
  // next step lets go of the throttle.
  send(axisEvent(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0));
  step(0.05f);
  EXPECT_EQ(controls().throttle, 0.0f);

  send(buttonEvent(SDL_GAMEPAD_BUTTON_NORTH));
  EXPECT_FALSE(car->getInput().isKeyboardDriving()) << "any button hands control to the pad";
  EXPECT_EQ(car->getGearbox().gear, 0) << "only South and East shift";
}

TEST_F(CarTest, ShiftingStopsAtNeutralAndSixthWithTheWheelShowingTheGear) {
  struct Shift {
    SDL_Event event;
    int gear;
  };
  // The rows build on each other, as each starts in the gear the previous one left. Inserting or
  // moving one shifts the expectations after it.
  const std::vector<Shift> shifts{
      {test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_DOWN), 0},
      {test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_UP), 1},
      {test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_UP, true), 1}, // auto-repeat does not shift
      {test::keyEvent(SDL_EVENT_KEY_UP, SDL_SCANCODE_UP), 1},
      {buttonEvent(SDL_GAMEPAD_BUTTON_SOUTH), 2},
      {test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_UP), 3},
      {test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_UP), 4},
      {test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_UP), 5},
      {test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_UP), 6},
      {test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_UP), 6},
      {buttonEvent(SDL_GAMEPAD_BUTTON_SOUTH), 6},
      {buttonEvent(SDL_GAMEPAD_BUTTON_EAST), 5},
      {test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_DOWN, true), 5},
      {test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_DOWN), 4},
  };
  for (size_t i = 0; i < shifts.size(); ++i) {
    send(shifts[i].event);
    EXPECT_EQ(car->getGearbox().gear, shifts[i].gear) << "shift " << i;
    // The steering wheel object learns the gear only when it is posed; before this call it still
    // displays the previous one.
    show();
    EXPECT_EQ(steeringWheel->getGearDisplay(), shifts[i].gear) << "shift " << i;
  }
  // Called directly, past the events, and more often than there are gears left: from fourth it
  // must stop at neutral.
  for (int i = 0; i < 10; ++i)
    car->shiftDown();
  EXPECT_EQ(car->getGearbox().gear, 0);
  show();
  EXPECT_EQ(steeringWheel->getGearDisplay(), 0);
}

TEST_F(CarTest, WheelsTurnAboutTheirHubsAndFollowTheCar) {
  send(axisEvent(SDL_GAMEPAD_AXIS_LEFTX, -20000));
  setRearWheelSpeed(wheelSpeedFor(60.0f));
  // Drives a curve for 0.6 s, so that position, heading and wheel spin all differ from their
  // starting values when the poses are compared.
  for (int i = 0; i < 30; ++i)
    step(0.02f);
  show();
  const glm::mat4 carPose = glm::translate(glm::mat4(1.0f), car->getPosition()) * glm::mat4_cast(car->getRotation());
  // Wheel i of the car is drawn by wheel object i, the order in which the fixture passed the
  // objects to the car object.
  for (size_t i = 0; i < car->getWheels().size(); ++i) {
    const Wheel& wheel = car->getWheels()[i];
    const glm::mat4 wheelPose = glm::translate(glm::mat4(1.0f), wheelObjects[i]->getPosition()) *
                                glm::mat4_cast(wheelObjects[i]->getRotation());
    // The hub is the fixed point of steering and rolling, so it sits where the car carries it.
    const glm::vec3 hub = glm::vec3(wheelPose * glm::vec4(wheel.getMountPoint(), 1.0f));
    const glm::vec3 expected = glm::vec3(carPose * glm::vec4(wheel.getMountPoint(), 1.0f));
    EXPECT_NEAR(glm::distance(hub, expected), 0.0f, 1e-4f);
    // Without spin the hub check would pass even if the wheels turned about the wrong point.
    EXPECT_NE(wheel.getSpinAngle(), 0.0f);
  }
  EXPECT_GT(frontLeft->getSteerAngle(), 0.0f);
  EXPECT_EQ(carObject->getPosition(), car->getPosition());
  EXPECT_EQ(cockpit->getPosition(), car->getPosition());
  EXPECT_EQ(cockpit->getRotation(), car->getRotation());
}

TEST(SteeringWheelTurn, IgnoresSmallChanges) {
  SteeringWheelTurn steeringWheel;
  // The steering asked for, and the one the wheel then stands at.
  struct Turn {
    float steering;
    float accepted;
  };
  // Each request is compared with the last accepted one, not with the last one made: 0.36 is only
  // 0.02 from the 0.34 just asked for but 0.06 from the accepted 0.3, so it counts. Changes of
  // 0.04 are ignored in either direction.
  for (const Turn& turn : {Turn{0.3f, 0.3f}, Turn{0.34f, 0.3f}, Turn{0.26f, 0.3f}, Turn{0.36f, 0.36f},
                           Turn{-1.0f, -1.0f}, Turn{-0.96f, -1.0f}}) {
    steeringWheel.turn({glm::vec3(1.0f, 2.0f, 3.0f)}, turn.steering);
    EXPECT_FLOAT_EQ(steeringWheel.getAcceptedSteering(), turn.accepted) << turn.steering;
    EXPECT_FLOAT_EQ(steeringWheel.getRotationAngle(), glm::radians(90.0f) * turn.accepted);
  }
  // Full right lock turns the wheel a quarter turn about the car's +Z through its hub.
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), steeringWheel.getPose().position) *
                         glm::mat4_cast(steeringWheel.getPose().rotation);
  // The turn that counts is still the accepted -1, as -0.96 was ignored. The hub lies 0.075 above
  // the wheel's origin and must not move, so the pose has to make up for turning about a point
  // other than that origin.
  const glm::vec3 hub = glm::vec3(pose * glm::vec4(0.0f, 0.075f, 0.0f, 1.0f));
  EXPECT_NEAR(glm::distance(hub, glm::vec3(1.0f, 2.075f, 3.0f)), 0.0f, 1e-5f);
  // Half a unit straight above the hub; a quarter turn to the right brings it to the hub's +X
  // side.
  const glm::vec3 rim = glm::vec3(pose * glm::vec4(0.0f, 0.575f, 0.0f, 1.0f));
  EXPECT_NEAR(glm::distance(rim, glm::vec3(1.5f, 2.075f, 3.0f)), 0.0f, 1e-5f);
}

TEST_F(CarTest, SetPositionMovesTheWheelsAndResetKeepsTheDriveButStraightensTheWheel) {
  car->setPosition(glm::vec3(5.0f, 1.0f, -3.0f));
  // A wheel's pose carries the car's position itself; its mount point is not added in.
  for (const Wheel& wheel : car->getWheels())
    EXPECT_EQ(wheel.getPose().position, glm::vec3(5.0f, 1.0f, -3.0f));

  press(SDL_SCANCODE_UP);
  send(axisEvent(SDL_GAMEPAD_AXIS_LEFTX, -32767));
  setRearWheelSpeed(wheelSpeedFor(80.0f));
  // A quarter of a second at full lock, so the reset has a position, a heading, a spin and a
  // steering angle to undo.
  for (int i = 0; i < 5; ++i)
    step(0.05f);
  // Taken just before the reset, because the steps above have already changed the speed set there.
  const float wheelSpeed = rearLeft->getAngularSpeed();

  car->resetToSpawn();
  EXPECT_EQ(car->getPosition(), glm::vec3(0.0f));
  // glm::quat takes w first, so this is the rotation that turns nothing.
  EXPECT_EQ(car->getRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  for (const Wheel& wheel : car->getWheels()) {
    EXPECT_EQ(wheel.getPose().position, glm::vec3(0.0f));
    EXPECT_EQ(wheel.getPose().rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(wheel.getSpinAngle(), 0.0f);
  }
  // The reset moves the car but leaves the drive alone: it keeps its wheel speed and gear and
  // drives on with the next step.
  EXPECT_EQ(rearLeft->getAngularSpeed(), wheelSpeed);
  EXPECT_EQ(car->getGearbox().gear, 1);
  // No event has centred the stick, so it is the reset itself that clears the steering.
  EXPECT_EQ(controls().steering, 0.0f) << "the wheel stays turned on the grid";
  EXPECT_EQ(car->state().steeringWheelAngle, 0.0f);
}

// First measures the shine lost in one second for several combinations of speed and steering, then
// wears it off completely and follows it from the car to the drawn wheels.
TEST_F(CarTest, TyresLoseTheirShineWhileSlidingAndARestoresIt) {
  struct Case {
    const char* what;
    float speedKmh;
    Sint16 stick; // the left stick's x: steering
    bool brake;
    float shineAfterASecond;
  };
  // Taken from Wheel, so the table follows a change of either value. The full-lock row holds only
  // while one second's loss does not exceed the fresh shine, because shine stops at zero.
  constexpr float fresh = Wheel::kFreshShine;
  constexpr float loss = Wheel::kShineLostPerSlideSecond;
  // Sliding grows with both steering and speed, and the factors multiply: half lock at half the
  // full-slide speed costs 0.5 × 0.5 = 0.25 of a full second's loss. With either factor at zero
  // nothing is lost.
  const Case cases[] = {
      {"rolling straight", 120.0f, 0, false, fresh},
      {"full lock at a standstill", 0.0f, -32767, false, fresh},
      {"full lock at speed", 120.0f, -32767, false, fresh - loss},
      {"half lock at half the full-slide speed", 50.0f, 16384, false, fresh - loss * 0.25f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // Brings back fresh tyres for each row. It also centres the steering, so the stick event has
    // to come after it.
    car->resetToSpawn();
    send(axisEvent(SDL_GAMEPAD_AXIS_LEFTX, test.stick));
    for (int i = 0; i < 100; ++i) {
      // Set again before each step, or the wheels would slow down and the second would not pass at
      // one speed.
      setRearWheelSpeed(wheelSpeedFor(test.speedKmh));
      step(0.01f);
    }
    // All four tyres wear alike, whether they steer, drive or neither.
    for (const Wheel& wheel : car->getWheels())
      EXPECT_NEAR(wheel.getShine(), test.shineAfterASecond, 1e-3f);
  }

  // Braking hard for long wears the shine off entirely, never below nothing; the car pushes what
  // the tyres have, and a reset gives back fresh ones.
  send(axisEvent(SDL_GAMEPAD_AXIS_LEFTX, 0));
  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_S));
  // Fifteen seconds of braking, with the speed restored each time so that the brake never brings
  // the car to rest and ends the slide.
  for (int i = 0; i < 300; ++i) {
    setRearWheelSpeed(wheelSpeedFor(150.0f));
    step(0.05f);
  }
  show();
  for (const auto& wheel : wheelObjects) {
    EXPECT_EQ(wheel->getSpecularStrength(), 0.0f);
    // The shine reaches the material the wheel is drawn with, not just the object's own value.
    EXPECT_EQ(wheel->look().material.z, 0.0f);
  }
  car->resetToSpawn();
  // Needed again: the reset changes the car, and the objects would go on showing worn tyres until
  // posed anew.
  show();
  for (const auto& wheel : wheelObjects)
    EXPECT_EQ(wheel->look().material.z, fresh);
}

} // namespace
} // namespace orvo
