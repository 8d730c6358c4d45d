#include "game/controls/SteeringFeel.h"
#include "game/car/DriverInput.h"

#include "KeyEvent.h"
#include "PadEvent.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(SteeringFeel, StickSteersThroughTheDeadZoneAndTheCurve) {
  struct Case {
    float deadZone;
    float curve;
    float travel;
    float steering;
  };
  const Case cases[] = {
      {0.05f, 0.0f, 0.04f, 0.0f},   // inside today's dead zone
      {0.05f, 0.0f, 0.5f, 0.5f},    // today: in proportion
      {0.05f, 0.0f, -1.0f, -1.0f},  // full lock either way
      {0.2f, 0.0f, 0.15f, 0.0f},    // a larger dead zone swallows more
      {0.2f, 0.0f, 0.3f, 0.3f},     // and changes nothing outside it
      {0.05f, 1.0f, 0.5f, 0.25f},   // squared
      {0.05f, 1.0f, -0.5f, -0.25f}, // squared keeps the side
      {0.05f, 0.5f, 0.5f, 0.375f},  // half way between
      {0.05f, 1.0f, 1.0f, 1.0f},    // full lock stays full lock
  };
  for (const Case& c : cases) {
    const SteeringFeel feel{.deadZone = c.deadZone, .curve = c.curve};
    EXPECT_FLOAT_EQ(feel.stickSteering(c.travel), c.steering)
        << "dead zone " << c.deadZone << ", curve " << c.curve << ", travel " << c.travel;
  }
}

using test::padButton;
using test::stick;

constexpr SDL_JoystickID kPlayersPad = 7;

Controls squaredAndSwapped() {
  Controls controls;
  controls.feel.curve = 1.0f;
  controls.feel.keySpeed = 6.0f;
  controls.bindings.rebind(ControlAction::Throttle, ControlInput::ofKey(SDL_SCANCODE_UP));
  controls.bindings.rebind(ControlAction::QuickRestart, ControlInput::ofButton(SDL_GAMEPAD_BUTTON_SOUTH));
  return controls;
}

TEST(DriverInputControls, ThePlayersKeysAndFeelDrive) {
  DriverInput input;
  input.setControls(squaredAndSwapped());
  EXPECT_EQ(input.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W)), DriverInput::Shift::Up)
      << "shift up took the throttle's old key";
  input.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_UP));
  input.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_A));
  input.update(0.1f);
  EXPECT_FLOAT_EQ(input.controls().throttle, 1.0f);
  EXPECT_FLOAT_EQ(input.controls().steering, 0.6f) << "six times full lock a second for a tenth";
  input.onEvent(stick(-0.5f, kPlayersPad));
  // The axis's whole numbers put half travel a hair short of 0.5.
  EXPECT_NEAR(input.controls().steering, 0.25f, 1e-4f) << "the stick goes through the squared curve";
  EXPECT_EQ(input.onEvent(padButton(SDL_GAMEPAD_BUTTON_SOUTH, true, kPlayersPad)), DriverInput::Shift::None)
      << "South is the quick restart's now";
}

// The autopilot drives through the factory pad: the player's curve and buttons must not change its
// driving.
TEST(DriverInputControls, TheFactoryPadKeepsTheDefaults) {
  DriverInput input;
  input.setControls(squaredAndSwapped());
  input.onEvent(stick(-0.5f, DriverInput::kFactoryPad));
  EXPECT_NEAR(input.controls().steering, 0.5f, 1e-4f);
  EXPECT_EQ(input.onEvent(padButton(SDL_GAMEPAD_BUTTON_SOUTH, true, DriverInput::kFactoryPad)), DriverInput::Shift::Up);
}

TEST(DriverInputControls, AButtonBoundToThrottleDrivesAsAKey) {
  Controls controls;
  controls.bindings.rebind(ControlAction::Throttle, ControlInput::ofButton(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER));
  DriverInput input;
  input.setControls(controls);
  input.onEvent(padButton(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true, kPlayersPad));
  input.update(0.01f);
  EXPECT_FLOAT_EQ(input.controls().throttle, 1.0f);
  input.onEvent(padButton(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, false, kPlayersPad));
  input.update(0.01f);
  EXPECT_FLOAT_EQ(input.controls().throttle, 0.0f);
}

TEST(DriverInputControls, KeysReturnToTheCentreAtTheChosenSpeed) {
  SteeringFeel feel{.returnSpeed = 2.0f};
  // Held a quarter of a second at 2 a second, then let go for a tenth at 2 a second back.
  float steering = DriverInput::keySteering(0.0f, false, true, feel, 0.25f);
  EXPECT_FLOAT_EQ(steering, -0.5f);
  steering = DriverInput::keySteering(steering, false, false, feel, 0.1f);
  EXPECT_FLOAT_EQ(steering, -0.3f);
  feel.returnSpeed = 16.0f;
  EXPECT_FLOAT_EQ(DriverInput::keySteering(-0.5f, false, false, feel, 0.1f), 0.0f) << "never past the centre";
}

} // namespace
} // namespace orvo
