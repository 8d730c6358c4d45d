#include "framework/Application.h"
#include "framework/DebugLayer.h"
#include "framework/DeviceExtensions.h"
#include "framework/Geometry.h"
#include "framework/rhi/Buffer.h"
#include "game/GameLayer.h"
#include "game/GameLogger.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <filesystem>
#include <sstream>

namespace orvo {
namespace {

ApplicationSpec gameSpec() {
  ApplicationSpec spec;
  spec.width = 640;
  spec.height = 360;
  spec.title = "ORVO Framework : Example";
  spec.configureExtensions = requestDeviceExtensions;
  return spec;
}

SDL_Event keyDown(SDL_Scancode scancode) {
  SDL_Event event{};
  event.type = SDL_EVENT_KEY_DOWN;
  event.key.scancode = scancode;
  event.key.down = true;
  return event;
}

// Presses X once the loop runs, so that the debug renderer draws a few frames, then quits.
class DebugViewProbe : public ILayer {
public:
  static inline int frames = 0;
  void onEvent(const SDL_Event&) override {}
  void onUpdate(float) override {
    ++frames;
    SDL_Event event = keyDown(SDL_SCANCODE_X);
    if (frames == 1)
      SDL_PushEvent(&event);
    if (frames == 6) {
      SDL_Event quit{};
      quit.type = SDL_EVENT_QUIT;
      SDL_PushEvent(&quit);
    }
  }
  void onRender(FrameContext&) override {}
  void onImGui() override {}
};

// The game runs in a scratch folder (its record file lands there) that sees the built assets.
class GameOnLavapipe : public ::testing::Test {
protected:
  void SetUp() override {
    home = std::filesystem::current_path();
    folder = std::filesystem::temp_directory_path() /
             ("orvo-game-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::create_directory_symlink(home / "assets", folder / "assets");
    std::filesystem::current_path(folder);

    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    sink->set_pattern("%v");
    gameLogger()->sinks().push_back(sink);

    application = std::make_unique<Application>(gameSpec());
    application->setScene(std::make_unique<Scene>(application->getContext()));
    game = &application->pushLayer<GameLayer>();
  }
  void TearDown() override {
    application.reset();
    gameLogger()->sinks().pop_back();
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);
  }

  std::filesystem::path home, folder;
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
  EXPECT_EQ(scene.getCamera(), game->getFollowCamera());
  EXPECT_EQ(objects[0]->getMesh(), game->getRace().getObjects().wheels[0]->getMesh());
}

TEST_F(GameOnLavapipe, KeyCommandsActOnTheRace) {
  Scene& scene = *application->getScene();
  ICamera* follow = scene.getCamera();

  game->onEvent(keyDown(SDL_SCANCODE_F4));
  EXPECT_TRUE(game->isDebugCameraActive());
  EXPECT_NE(scene.getCamera(), follow);
  ICamera* debug = scene.getCamera();
  game->onEvent(keyDown(SDL_SCANCODE_F4));
  EXPECT_EQ(scene.getCamera(), follow) << "the same follow camera comes back";
  game->onEvent(keyDown(SDL_SCANCODE_F4));
  EXPECT_EQ(scene.getCamera(), debug) << "and the same debug camera";
  game->onEvent(keyDown(SDL_SCANCODE_F4));

  game->onEvent(keyDown(SDL_SCANCODE_F8));
  game->onEvent(keyDown(SDL_SCANCODE_F3));
  game->onEvent(keyDown(SDL_SCANCODE_T));
  game->onEvent(keyDown(SDL_SCANCODE_R));
  EXPECT_TRUE(game->isFrustumCullingEnabled());
  EXPECT_TRUE(game->isWireframeEnabled());
  EXPECT_FALSE(game->getRace().getLapTimer().isLapTimerRunning()) << "R stops the clock T started";

  // Paused, neither the race nor the car moves on.
  game->onEvent(keyDown(SDL_SCANCODE_T));
  game->onEvent(keyDown(SDL_SCANCODE_ESCAPE));
  CarObject& car = game->getRace().getCar();
  car.onEvent(keyDown(SDL_SCANCODE_W));
  car.shiftUp();
  FrameContext frame;
  for (int i = 0; i < 30; ++i) {
    game->onUpdate(1.0f / 60.0f);
    car.onUpdate(1.0f / 60.0f, frame);
  }
  EXPECT_EQ(game->getRace().getLapTimer().getLapTime(), 0.0f);
  EXPECT_EQ(car.getPosition(), glm::vec3(0.0f));
  game->onEvent(keyDown(SDL_SCANCODE_ESCAPE));
  for (int i = 0; i < 30; ++i) {
    game->onUpdate(1.0f / 60.0f);
    car.onUpdate(1.0f / 60.0f, frame);
  }
  EXPECT_GT(game->getRace().getLapTimer().getLapTime(), 0.4f);
  EXPECT_LT(car.getPosition().z, 0.0f) << "unpaused, the car drives off towards -Z";

  EXPECT_EQ(log.str(), "Switching to Debug Camera\nSwitching to Follow Camera\nSwitching to Debug Camera\n"
                       "Switching to Follow Camera\nFrustum Culling is now ON\nWireframe mode is now ON\n"
                       "Timer started.\nManual Reset Requested\nTimer started.\nGame is now PAUSED\n"
                       "Game is now UNPAUSED\n");
}

TEST_F(GameOnLavapipe, DebugRendererDrawsTheRace) {
  application->pushLayer<DebugViewProbe>();
  application->run();
  // The quit pushed in frame 6 ends the loop after frame 7.
  EXPECT_EQ(DebugViewProbe::frames, 7);
  ASSERT_NE(application->getDebugLayer(), nullptr);
  EXPECT_TRUE(application->getDebugLayer()->isEnabled());
}

} // namespace
} // namespace orvo
