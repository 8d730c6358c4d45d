#include "game/GameLayer.h"
#include "framework/Application.h"
#include "framework/DebugCamera.h"
#include "framework/DebugLayer.h"
#include "framework/Geometry.h"
#include "framework/rhi/Buffer.h"
#include "game/GameLogger.h"
#include "game/core/Speed.h"
#include "game/car/Autopilot.h"
#include "game/level/Circuit.h"
#include "game/level/LevelData.h"

#include "KeyEvent.h"
#include "OffscreenApplication.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <vk_mem_alloc.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvo {
namespace {

// Presses X once the loop runs, so that the debug renderer draws a few frames, then quits.
class DebugViewProbe : public ILayer {
public:
  void onEvent(const SDL_Event&) override {}
  void onUpdate(float) override {
    ++frames;
    SDL_Event event = test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_X);
    if (frames == 1)
      SDL_PushEvent(&event);
    if (frames == 6)
      test::pushQuit();
  }
  void onRender(FrameContext&) override {}
  void onImGui() override {}

private:
  int frames = 0;
};

// The game runs in a scratch folder (its record file lands there) that sees the built assets.
class GameOnLavapipe : public ::testing::Test {
protected:
  void SetUp() override {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    sink->set_pattern("%v");
    gameLogger()->sinks().push_back(sink);

    application = std::make_unique<Application>(test::offscreenSpec("ORVO Framework : Example"));
    application->setScene(std::make_unique<Scene>(application->getContext()));
    game = &application->pushLayer<GameLayer>();
    // Only what the commands log is checked, not how the race was built.
    log.str("");
  }
  void TearDown() override {
    application.reset();
    gameLogger()->sinks().pop_back();
  }

  test::ScratchFolder folder{"orvo-game-", test::ScratchFolder::Assets::Linked};
  std::ostringstream log;
  std::unique_ptr<Application> application;
  GameLayer* game = nullptr;
};

TEST_F(GameOnLavapipe, BuildsTheRaceIntoTheSceneWithUploadedMeshes) {
  Scene& scene = *application->getScene();
  const auto& objects = scene.getObjects();
  ASSERT_EQ(objects.size(), 275u);
  EXPECT_EQ(objects[6]->getName(), "Car");
  EXPECT_EQ(objects[7]->getName(), "Track");
  EXPECT_EQ(objects[274]->getName(), "Sun");
  for (size_t i = 0; i < 273; ++i) {
    ASSERT_TRUE(objects[i]->getMesh()) << i;
    EXPECT_TRUE(objects[i]->getMesh()->getVertexBuffer()) << objects[i]->getName();
    EXPECT_TRUE(objects[i]->getMesh()->getIndexBuffer()) << objects[i]->getName();
  }
  EXPECT_EQ(scene.getCamera(), game->getView().getFollowCamera());
  EXPECT_EQ(objects[0]->getMesh(), game->getView().getObjects().wheels[0]->getMesh());
}

TEST_F(GameOnLavapipe, KeyCommandsActOnTheRace) {
  Scene& scene = *application->getScene();
  ICamera* follow = scene.getCamera();

  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F4));
  EXPECT_TRUE(game->getView().isFreeCameraActive());
  EXPECT_NE(scene.getCamera(), follow);
  ICamera* debug = scene.getCamera();
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F4));
  EXPECT_EQ(scene.getCamera(), follow) << "the same follow camera comes back";
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F4));
  EXPECT_EQ(scene.getCamera(), debug) << "and the same debug camera";
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F4));

  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F8));
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F3));
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_T));
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_R));
  EXPECT_TRUE(game->getView().isFrustumCullingEnabled());
  EXPECT_TRUE(game->getView().isWireframeEnabled());
  EXPECT_FALSE(game->getRace().getLapTimer().isLapTimerRunning()) << "R stops the clock T started";

  // Paused, neither the race nor the car moves on.
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_T));
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_ESCAPE));
  RaceCar& car = game->getRace().getCar();
  car.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
  car.shiftUp();
  for (int i = 0; i < 30; ++i)
    game->onUpdate(1.0f / 60.0f);
  EXPECT_EQ(game->getRace().getLapTimer().getLapTime(), 0.0f);
  EXPECT_EQ(car.getPosition(), glm::vec3(0.0f));
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_ESCAPE));
  for (int i = 0; i < 30; ++i)
    game->onUpdate(1.0f / 60.0f);
  EXPECT_GT(game->getRace().getLapTimer().getLapTime(), 0.4f);
  EXPECT_LT(car.getPosition().z, 0.0f) << "unpaused, the car drives off towards -Z";

  EXPECT_EQ(log.str(), "Switching to Debug Camera\nSwitching to Follow Camera\nSwitching to Debug Camera\n"
                       "Switching to Follow Camera\nFrustum Culling is now ON\nWireframe mode is now ON\n"
                       "Timer started.\nManual Reset Requested\nTimer started.\nGame is now PAUSED\n"
                       "Game is now UNPAUSED\n");
}

// The debug renderer's last depth picture, read back from the GPU.
std::vector<float> readDepth(rhi::VulkanContext& context, const rhi::Image& depth) {
  const VkExtent2D extent = depth.getExtent();
  const VkDeviceSize bytes = VkDeviceSize{extent.width} * extent.height * sizeof(float);
  const auto buffer = rhi::Buffer::create({.size = bytes,
                                           .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                           .hostVisible = true,
                                           .name = "DepthReadback",
                                           .device = context.getDevice()})
                          .value();
  context.immediateSubmit([&](const vk::CommandBuffer& commandBuffer) {
    // From the state the debug renderer's last frame left it in.
    const rhi::ImageState copySource{VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_2_TRANSFER_READ_BIT,
                                     VK_PIPELINE_STAGE_2_COPY_BIT};
    rhi::recordBarrier(commandBuffer,
                       rhi::imageBarrier(depth.getHandle(), depth.getSubresourceRange(), depth.getState(), copySource));
    const VkBufferImageCopy region{.imageSubresource = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 0, 1},
                                   .imageExtent = {extent.width, extent.height, 1}};
    vkCmdCopyImageToBuffer(commandBuffer, depth.getHandle(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer->getHandle(),
                           1, &region);
  });
  std::vector<float> texels(static_cast<size_t>(extent.width) * extent.height);
  EXPECT_EQ(
      vmaCopyAllocationToMemory(context.getDevice()->getAllocator(), buffer->getAllocation(), 0, texels.data(), bytes),
      VK_SUCCESS);
  return texels;
}

TEST_F(GameOnLavapipe, DebugRendererDrawsTheRace) {
  application->pushLayer<DebugViewProbe>();
  application->run();
  const DebugLayer* debug = application->getDebugLayer();
  ASSERT_NE(debug, nullptr);
  ASSERT_TRUE(debug->isEnabled());

  // From the driver's seat the car, the track and the ground fill the picture below the horizon; the
  // sky above it stays clear.
  const std::vector<float> depth = readDepth(*application->getContext(), debug->getDepthImage());
  const double drawn = static_cast<double>(std::ranges::count_if(depth, [](float d) { return d < 1.0f; })) /
                       static_cast<double>(depth.size());
  EXPECT_GT(drawn, 0.25);
  EXPECT_LT(drawn, 0.9);
}

// Holds every one-shot command key down the way a keyboard does: one press, then repeats in the
// frames after it, then quits.
class HeldCommandKeysProbe : public ILayer {
public:
  void onEvent(const SDL_Event&) override {}
  void onUpdate(float) override {
    ++frames;
    const SDL_Scancode held[] = {SDL_SCANCODE_T, SDL_SCANCODE_F3, SDL_SCANCODE_F4, SDL_SCANCODE_F8, SDL_SCANCODE_M};
    for (const SDL_Scancode scancode : held) {
      // The clock runs for a frame before T's first repeat arrives.
      if (frames == 1 || frames == 2)
        push(test::keyEvent(SDL_EVENT_KEY_DOWN, scancode), frames == 2);
    }
    if (frames == 2) {
      push(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_ESCAPE), false);
      push(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_ESCAPE), true);
    }
    if (frames == 3)
      test::pushQuit();
  }
  void onRender(FrameContext&) override {}
  void onImGui() override {}

private:
  static void push(SDL_Event event, bool repeat) {
    event.key.repeat = repeat;
    SDL_PushEvent(&event);
  }
  int frames = 0;
};

TEST_F(GameOnLavapipe, HeldCommandKeysActOnceAndKeepTheRecord) {
  std::ofstream("highscore.txt") << "83.25";
  LapTimer& timer = game->getRace().getLapTimer();
  timer.loadHighscore();
  ASSERT_EQ(timer.getBestLapTime(), 83.25f);

  application->pushLayer<HeldCommandKeysProbe>();
  application->run();

  EXPECT_TRUE(timer.isLapTimerRunning()) << "T's repeats stopped the clock";
  EXPECT_GT(timer.getLapTime(), 0.0f);
  EXPECT_EQ(timer.getBestLapTime(), 83.25f);
  std::ifstream file("highscore.txt");
  std::string saved;
  file >> saved;
  EXPECT_EQ(saved, "83.25");
  EXPECT_TRUE(game->getView().isWireframeEnabled());
  EXPECT_TRUE(game->getView().isFreeCameraActive());
  EXPECT_TRUE(game->getView().isFrustumCullingEnabled());
  EXPECT_TRUE(game->isPaused());
  EXPECT_TRUE(game->getSound().isMuted()) << "M's repeats unmuted the sound";
}

// Puts the car at `position` facing -Z in third gear, rolling at `speedKmh` with the throttle held.
void driveFrom(RaceCar& car, const glm::vec3& position, float speedKmh) {
  car.setPosition(position);
  for (int gear = 0; gear < 3; ++gear)
    car.shiftUp();
  for (Wheel& wheel : car.getWheels())
    if (!wheel.isSteerable())
      wheel.setAngularSpeed(toMetresPerSecond(speedKmh) / wheel.getRadius());
  car.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
}

TEST_F(GameOnLavapipe, WhilePausedNothingAdvancesAndItResumesWhereItStopped) {
  constexpr float kDt = 1.0f / 60.0f;
  Race& race = game->getRace();
  RaceCar& car = race.getCar();
  Scene& scene = *application->getScene();
  // One frame as the application runs it: the layer's update, then the scene's.
  FrameContext frame;
  const auto runFrame = [&] {
    game->onUpdate(kDt);
    scene.onUpdate(kDt, frame);
  };

  // A race in motion: a board in the air, the car back on the track, the clock running.
  const glm::vec3 boardStart = level::kBoardTable[0].position;
  driveFrom(car, {boardStart.x + 2.5f, 0.0f, boardStart.z + 10.0f}, 90.0f);
  for (int i = 0; i < 30; ++i)
    runFrame();
  btRigidBody& board = *race.getWorld().getBoardBodies()[0];
  ASSERT_FALSE(board.isStaticObject());
  car.setPosition({0.0f, 0.0f, car.getPosition().z});
  race.getLapTimer().toggleTimer();
  for (int i = 0; i < 10; ++i)
    runFrame();
  ASSERT_TRUE(race.getLapTimer().isLapTimerRunning());

  const float lapTime = race.getLapTimer().getLapTime();
  const glm::vec3 carPosition = car.getPosition();
  const glm::vec3 boardPosition = game->getView().getObjects().boards[0]->getPosition();
  const btVector3 boardOrigin = board.getWorldTransform().getOrigin();
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_ESCAPE));
  for (int i = 0; i < 60; ++i)
    runFrame();
  EXPECT_EQ(race.getLapTimer().getLapTime(), lapTime);
  EXPECT_EQ(car.getPosition(), carPosition);
  EXPECT_EQ(game->getView().getObjects().boards[0]->getPosition(), boardPosition);
  EXPECT_EQ(board.getWorldTransform().getOrigin(), boardOrigin);

  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_ESCAPE));
  runFrame();
  EXPECT_NEAR(race.getLapTimer().getLapTime(), lapTime + kDt, 1e-5f);
  EXPECT_NE(car.getPosition(), carPosition);
  EXPECT_NE(board.getWorldTransform().getOrigin(), boardOrigin);
}

// In the demo the game's commands act and the autopilot drives on; the player's first driving input,
// as the application passes it on (to the layer, then to the car), takes the car.
TEST_F(GameOnLavapipe, TheAutopilotDrivesUntilThePlayersFirstDrivingInputTakesTheCar) {
  constexpr float kDt = 1.0f / 60.0f;
  RaceCar& car = game->getRace().getCar();
  Scene& scene = *application->getScene();
  FrameContext frame;
  const auto runFrames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      game->onUpdate(kDt);
      scene.onUpdate(kDt, frame);
    }
  };
  const auto send = [&](const SDL_Event& event) {
    game->onEvent(event);
    car.onEvent(event);
  };

  game->getSession().engageAutopilot(true);
  runFrames(60);
  EXPECT_GT(car.getInput().controls().throttle, 0.0f);
  EXPECT_GT(toKmh(car.getSpeed()), 5.0f);

  // Paused and resumed, watched from the free camera and back, the mouse moved: the demo drives on.
  SDL_Event motion{};
  motion.type = SDL_EVENT_MOUSE_MOTION;
  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_ESCAPE));
  EXPECT_TRUE(game->isPaused());
  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_ESCAPE));
  for (const SDL_Scancode key : {SDL_SCANCODE_F4, SDL_SCANCODE_F4, SDL_SCANCODE_G})
    send(test::keyEvent(SDL_EVENT_KEY_DOWN, key));
  send(motion);
  EXPECT_TRUE(game->getSession().isAutopilotDriving());
  EXPECT_FALSE(game->isPaused());
  EXPECT_FALSE(game->getView().isFreeCameraActive());

  // Into a bend; the shift-up button takes the car there, which keeps the pedals and lets the
  // wheel go back to the centre.
  for (int i = 0; i < 3000 && std::abs(car.getInput().controls().steering) < 0.1f; ++i)
    runFrames(1);
  const float throttle = car.getInput().controls().throttle;
  ASSERT_GE(std::abs(car.getInput().controls().steering), 0.1f) << "the autopilot never steered";
  SDL_Event button{};
  button.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
  button.gbutton.which = 2;
  button.gbutton.button = SDL_GAMEPAD_BUTTON_SOUTH;
  button.gbutton.down = true;
  send(button);
  EXPECT_FALSE(game->getSession().isAutopilotDriving());
  runFrames(5);
  EXPECT_EQ(car.getInput().controls().steering, 0.0f) << "the wheel stays where the autopilot held it";
  EXPECT_EQ(car.getInput().controls().throttle, throttle);
  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_S));
  runFrames(1);
  EXPECT_EQ(car.getInput().controls().throttle, 0.0f) << "the player's own pedal takes the pedals";

  game->getSession().engageAutopilot(true);
  send(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
  EXPECT_FALSE(game->getSession().isAutopilotDriving()) << "the throttle key takes the car too";
}

// The window loses the keyboard with the throttle held (another window took the focus, or it was
// minimised): the game pauses with its menu open and the car lets go of everything, so the throttle
// is not stuck on when the player comes back and resumes.
TEST_F(GameOnLavapipe, LosingTheFocusPausesAndLetsGoOfTheControls) {
  RaceCar& car = game->getRace().getCar();
  for (const SDL_EventType away : {SDL_EVENT_WINDOW_FOCUS_LOST, SDL_EVENT_WINDOW_MINIMIZED}) {
    SCOPED_TRACE(away == SDL_EVENT_WINDOW_MINIMIZED ? "minimised" : "focus lost");
    car.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
    for (int i = 0; i < 10; ++i)
      game->onUpdate(1.0f / 60.0f);
    ASSERT_EQ(car.getInput().controls().throttle, 1.0f);
    SDL_Event event{};
    event.type = away;
    game->onEvent(event);
    EXPECT_TRUE(game->isPaused());
    game->onEvent(event);
    EXPECT_TRUE(game->isPaused()) << "a second loss of the focus does not resume the game";

    game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_ESCAPE));
    ASSERT_FALSE(game->isPaused());
    for (int i = 0; i < 10; ++i)
      game->onUpdate(1.0f / 60.0f);
    EXPECT_EQ(car.getInput().controls().throttle, 0.0f) << "the throttle stayed down";
  }
  EXPECT_EQ(log.str(), "Game is now PAUSED (the window lost the keyboard)\nGame is now UNPAUSED\n"
                       "Game is now PAUSED (the window lost the keyboard)\nGame is now UNPAUSED\n");

  // The benchmark's autopilot, which hands over to nobody, drives on.
  game->getSession().engageAutopilot(false);
  SDL_Event away{};
  away.type = SDL_EVENT_WINDOW_FOCUS_LOST;
  game->onEvent(away);
  EXPECT_FALSE(game->isPaused()) << "an unattended run stops for nobody";
}

// The demo's autopilot drives from the grid over the line and half a lap on, then the player takes
// the wheel: the lap the autopilot started never becomes the record, only laps driven from the line.
TEST_F(GameOnLavapipe, TakingTheWheelInTheDemoLeavesTheAutopilotsLapOutOfTheRecords) {
  constexpr float kDt = 1.0f / 60.0f;
  Race& race = game->getRace();
  const LapTimer& laps = race.getLapTimer();
  Scene& scene = *application->getScene();
  FrameContext frame;
  const auto runFramesUntil = [&](const auto& done) {
    for (int i = 0; i < 200 * 60 && !done(); ++i) {
      game->onUpdate(kDt);
      scene.onUpdate(kDt, frame);
    }
    return done();
  };

  game->getSession().engageAutopilot(true);
  ASSERT_TRUE(runFramesUntil([&] { return laps.getLinePasses() == 1 && race.getHotLap().getLapDistance() > 1500.0f; }));
  ASSERT_TRUE(laps.isLapTimerRunning());
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
  ASSERT_FALSE(game->getSession().isAutopilotDriving());
  EXPECT_TRUE(laps.isLapUntimed());

  // The player drives on as well as the autopilot did (a pilot of the test's own at the wheel, which
  // the game knows nothing of), back to the line and a whole lap from it.
  Autopilot player(race.getCar(), level::Circuit::race());
  game->getSession().getLoop().setDriver([&](float stepSeconds) { player.drive(stepSeconds); });
  ASSERT_TRUE(runFramesUntil([&] { return laps.getLinePasses() == 2; }));
  EXPECT_EQ(laps.getCompletedLaps(), 0) << "the lap the autopilot started counted";
  EXPECT_FALSE(laps.hasBestLap());
  for (const char* save : {"highscore.txt", "ghost.txt", "telemetry.txt"})
    EXPECT_FALSE(std::filesystem::exists(save)) << save << " holds half an autopilot lap";
  EXPECT_TRUE(race.getTelemetry().getLaps().empty());

  ASSERT_TRUE(runFramesUntil([&] { return laps.getLinePasses() == 3; }));
  ASSERT_EQ(laps.getCompletedLaps(), 1);
  EXPECT_EQ(laps.getBestLapTime(), laps.getLastLapTime());
  for (const char* save : {"highscore.txt", "ghost.txt", "telemetry.txt"})
    EXPECT_TRUE(std::filesystem::exists(save)) << "the player's lap from the line is the record: " << save;
  ASSERT_EQ(race.getTelemetry().getLaps().size(), 1u);
  EXPECT_FALSE(race.getTelemetry().getLaps()[0]->autopilot);
}

TEST_F(GameOnLavapipe, TheFreeCameraStartsBehindAndAboveTheCarLookingAtIt) {
  constexpr float kDt = 1.0f / 60.0f;
  RaceCar& car = game->getRace().getCar();
  Scene& scene = *application->getScene();
  FrameContext frame;
  // Somewhere along the lap, turned away from the grid's heading.
  game->getSession().engageAutopilot(false);
  for (int i = 0; i < 600; ++i) {
    game->onUpdate(kDt);
    scene.onUpdate(kDt, frame);
  }

  for (int round = 0; round < 2; ++round) {
    game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F4));
    ASSERT_TRUE(game->getView().isFreeCameraActive());
    const auto* camera = dynamic_cast<const DebugCamera*>(scene.getCamera());
    ASSERT_NE(camera, nullptr);
    const glm::vec3 toCar = car.getPosition() - camera->getPosition();
    const glm::vec3 carForward = car.getRotation() * glm::vec3(0.0f, 0.0f, -1.0f);
    EXPECT_GT(glm::dot(glm::normalize(toCar), camera->getFront()), 0.999f) << "looking at the car";
    EXPECT_GT(glm::dot(toCar, carForward), 2.0f) << "behind it";
    EXPECT_GT(-toCar.y, 2.0f) << "above it";
    EXPECT_LT(glm::length(toCar), 30.0f) << "near enough to see it";
    game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F4));
    for (int i = 0; i < 60; ++i) {
      game->onUpdate(kDt);
      scene.onUpdate(kDt, frame);
    }
  }
}

// Drives off the grid in first for a second of race.
void driveOff(GameLayer& game) {
  RaceCar& car = game.getRace().getCar();
  car.getGearbox().gear = 1;
  for (int i = 0; i < 60; ++i)
    game.onUpdate(1.0f / 60.0f);
  ASSERT_GT(toKmh(car.getSpeed()), 5.0f);
}

SDL_Event padButtonDown(SDL_GamepadButton button) {
  SDL_Event event{};
  event.gbutton.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
  event.gbutton.which = 1;
  event.gbutton.button = static_cast<Uint8>(button);
  event.gbutton.down = true;
  return event;
}

TEST_F(GameOnLavapipe, BackspaceAndTheBackButtonRestartTheLapFromRest) {
  RaceCar& car = game->getRace().getCar();
  car.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
  driveOff(*game);
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_BACKSPACE));
  EXPECT_EQ(toKmh(car.getSpeed()), 0.0f);
  EXPECT_EQ(car.getPosition(), glm::vec3(0.0f));
  EXPECT_EQ(car.getGearbox().gear, 1);
  driveOff(*game);
  game->onEvent(padButtonDown(SDL_GAMEPAD_BUTTON_BACK));
  EXPECT_EQ(toKmh(car.getSpeed()), 0.0f);
  EXPECT_EQ(car.getPosition(), glm::vec3(0.0f));
}

// The player's controls in config.ini are the game's from the start: the quick restart on P, the
// throttle on Up and shifting up on W.
TEST_F(GameOnLavapipe, ControlsComeFromConfigIni) {
  application.reset();
  std::ofstream("config.ini") << "key.quick_restart=P\nkey.throttle=Up\nkey.shift_up=W\n";
  application = std::make_unique<Application>(test::offscreenSpec("ORVO Framework : Example"));
  application->setScene(std::make_unique<Scene>(application->getContext()));
  game = &application->pushLayer<GameLayer>();
  RaceCar& car = game->getRace().getCar();
  car.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
  EXPECT_EQ(car.getGearbox().gear, 1) << "W shifts up";
  car.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_UP));
  for (int i = 0; i < 60; ++i)
    game->onUpdate(1.0f / 60.0f);
  EXPECT_GT(toKmh(car.getSpeed()), 5.0f) << "Up is the throttle";
  EXPECT_EQ(car.getGearbox().gear, 1) << "and shifts nothing";
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_BACKSPACE));
  EXPECT_GT(toKmh(car.getSpeed()), 5.0f) << "Backspace is no longer the quick restart";
  game->onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_P));
  EXPECT_EQ(toKmh(car.getSpeed()), 0.0f);
  EXPECT_EQ(car.getPosition(), glm::vec3(0.0f));
}

} // namespace
} // namespace orvo
