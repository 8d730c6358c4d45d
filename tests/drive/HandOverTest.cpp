#include "DriveTestParts.h"
#include "HeadlessRace.h"

#include "game/core/Speed.h"
#include "game/race/RaceSession.h"

#include "KeyEvent.h"
#include "PadEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

namespace orvo {
namespace {

constexpr SDL_JoystickID kPlayersPad = 3;

// The demo: the autopilot drives and hands the car to the player's first driving input.
class DemoSession : public ::testing::Test {
protected:
  void SetUp() override { session.engageAutopilot(true); }

  void drive(float seconds) {
    for (int step = 0; step < stepsIn(seconds); ++step)
      session.advance(kDt);
  }
  // As the game passes an event on: to the session first, then to the car.
  void send(const SDL_Event& event) {
    session.onPlayerInput(event);
    car().onEvent(event);
  }
  RaceCar& car() { return session.getRace().getCar(); }
  float steering() { return car().getInput().controls().steering; }
  // Drives until the autopilot holds the wheel well over in a bend at speed.
  void driveIntoABend() {
    const auto inABend = [&] { return std::abs(steering()) >= 0.2f && toKmh(car().getSpeed()) > 80.0f; };
    for (int step = 0; step < kMostFrames && !inABend(); ++step)
      session.advance(kDt);
    ASSERT_TRUE(inABend()) << "the autopilot never steered at speed";
    ASSERT_TRUE(session.isAutopilotDriving());
  }

  RecordFolder folder;
  CapturedLog log;
  RaceSession session{sharedCollisionMeshes(), log.getLogger(), folder.record()};
};

// Pausing, the views, the camera and the other commands leave the demo driving; only what drives
// the car (its pedals, wheel and gears, by the player's keys, buttons, triggers and stick) takes it.
TEST_F(DemoSession, OnlyTheDrivingInputsTakeTheCar) {
  const std::set<ControlAction> driving = {ControlAction::Throttle,   ControlAction::Brake,   ControlAction::SteerLeft,
                                           ControlAction::SteerRight, ControlAction::ShiftUp, ControlAction::ShiftDown};
  const auto takesTheCar = [&](const SDL_Event& event) {
    session.engageAutopilot(true);
    session.onPlayerInput(event);
    return !session.isAutopilotDriving();
  };
  for (const ControlActionInfo& info : controlActions()) {
    for (const SDL_Scancode key : info.defaultKeys)
      EXPECT_EQ(takesTheCar(test::keyEvent(SDL_EVENT_KEY_DOWN, key)), driving.contains(info.action))
          << "key " << SDL_GetScancodeName(key) << " (" << info.name << ")";
    for (const SDL_GamepadButton button : info.defaultButtons)
      EXPECT_EQ(takesTheCar(test::padButton(button, true, kPlayersPad)), driving.contains(info.action))
          << "button " << SDL_GetGamepadStringForButton(button) << " (" << info.name << ")";
  }

  SDL_Event motion{};
  motion.type = SDL_EVENT_MOUSE_MOTION;
  struct Case {
    std::string what;
    SDL_Event event;
    bool takes;
  };
  const Case cases[] = {
      {"the mouse", motion, false},
      {"a key bound to nothing", test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_G), false},
      {"the throttle key let go", test::keyEvent(SDL_EVENT_KEY_UP, SDL_SCANCODE_W), false},
      {"a button bound to nothing", test::padButton(SDL_GAMEPAD_BUTTON_START, true, kPlayersPad), false},
      {"the shift button let go", test::padButton(SDL_GAMEPAD_BUTTON_SOUTH, false, kPlayersPad), false},
      {"the stick inside its dead zone", test::stick(0.03f, kPlayersPad), false},
      {"the stick to the left", test::stick(-0.4f, kPlayersPad), true},
      {"the right trigger brushed", test::padAxis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.02f, kPlayersPad), false},
      {"the right trigger", test::padAxis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.5f, kPlayersPad), true},
      {"the left trigger", test::padAxis(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0.5f, kPlayersPad), true},
      {"the right stick", test::padAxis(SDL_GAMEPAD_AXIS_RIGHTX, 0.9f, kPlayersPad), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(takesTheCar(c.event), c.takes) << c.what;

  // The player's own keys, not the factory's.
  Controls controls;
  controls.bindings.rebind(ControlAction::Throttle, ControlInput::ofKey(SDL_SCANCODE_Y));
  controls.bindings.rebind(ControlAction::Pause, ControlInput::ofKey(SDL_SCANCODE_W));
  car().setControls(controls);
  EXPECT_TRUE(takesTheCar(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_Y))) << "throttle rebound to Y";
  EXPECT_FALSE(takesTheCar(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W))) << "W rebound to pause";
}

// Taken over in a bend, the car no longer turns with the autopilot's wheel: untouched, the wheel
// comes back to the centre; it turns where the player steers.
TEST_F(DemoSession, TakenInABendTheCarGoesWhereThePlayerSteers) {
  struct Case {
    std::string what;
    SDL_Event takeOver;
  };
  const Case cases[] = {
      {"the throttle key", test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W)},
      {"the right trigger", test::padAxis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.8f, kPlayersPad)},
      {"the shift-up button", test::padButton(SDL_GAMEPAD_BUTTON_SOUTH, true, kPlayersPad)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session.getRace().quickRestart();
    session.engageAutopilot(true);
    driveIntoABend();
    send(c.takeOver);
    ASSERT_FALSE(session.isAutopilotDriving());
    drive(0.25f);
    EXPECT_EQ(steering(), 0.0f) << "the wheel stayed where the autopilot held it";
    EXPECT_EQ(car().state().steeringWheelAngle, 0.0f);
  }

  // The player steers the other way from the autopilot.
  session.getRace().quickRestart();
  session.engageAutopilot(true);
  driveIntoABend();
  const bool autopilotLeft = steering() > 0.0f;
  send(test::keyEvent(SDL_EVENT_KEY_DOWN, autopilotLeft ? SDL_SCANCODE_D : SDL_SCANCODE_A));
  drive(0.5f);
  EXPECT_EQ(steering() > 0.0f, !autopilotLeft);
  EXPECT_GT(std::abs(steering()), 0.5f);
}

// R puts the car on the grid with its wheel straight, whatever held it turned.
TEST_F(DemoSession, ManualResetCentresTheWheel) {
  struct Case {
    std::string what;
    SDL_Event turn;
    // Let go as R is pressed, or held on.
    std::optional<SDL_Event> letGo;
  };
  const Case cases[] = {
      {"a steering key", test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_A),
       test::keyEvent(SDL_EVENT_KEY_UP, SDL_SCANCODE_A)},
      {"the stick held over", test::stick(-0.7f, kPlayersPad), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session.engageAutopilot(true);
    send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
    send(c.turn);
    drive(0.5f);
    ASSERT_GT(steering(), 0.5f);
    if (c.letGo)
      send(*c.letGo);
    session.getRace().manualReset();
    EXPECT_EQ(steering(), 0.0f);
    EXPECT_EQ(session.getState().car.steeringWheelAngle, 0.0f) << "the wheel the player sees";
    send(test::keyEvent(SDL_EVENT_KEY_UP, SDL_SCANCODE_W));
  }
}

// The window loses the keyboard (another window took the focus, or it was minimised): whatever the
// player held is let go, keys, triggers and stick alike, and the race waits for the player. The
// autopilot keeps its own controls (it sends them only when they change), and the benchmark's,
// which hands over to nobody, drives on.
TEST_F(DemoSession, LostInputLetsGoOfThePlayersControlsOnly) {
  for (const bool handsOver : {false, true}) {
    session.engageAutopilot(handsOver);
    drive(3.0f);
    const CarControls autopilots = car().getInput().controls();
    ASSERT_GT(autopilots.throttle, 0.0f);
    EXPECT_EQ(session.onInputLost(), handsOver) << "whether the race waits";
    EXPECT_EQ(car().getInput().controls().throttle, autopilots.throttle);
    EXPECT_EQ(car().getInput().controls().steering, autopilots.steering);
  }

  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_A));
  drive(0.5f);
  ASSERT_FALSE(session.isAutopilotDriving());
  ASSERT_EQ(car().getInput().controls().throttle, 1.0f);
  EXPECT_TRUE(session.onInputLost());
  drive(0.5f);
  EXPECT_EQ(car().getInput().controls().throttle, 0.0f) << "the throttle key stayed down";
  EXPECT_EQ(steering(), 0.0f);
  EXPECT_FALSE(car().getInput().isKeyThrottle());

  send(test::padAxis(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0.9f, kPlayersPad));
  send(test::stick(0.6f, kPlayersPad));
  drive(0.1f);
  ASSERT_GT(car().getInput().controls().brake, 0.5f);
  session.onInputLost();
  drive(0.1f);
  EXPECT_EQ(car().getInput().controls().brake, 0.0f) << "the trigger stayed pulled";
  EXPECT_EQ(steering(), 0.0f) << "the stick stayed over";
}

} // namespace
} // namespace orvo
