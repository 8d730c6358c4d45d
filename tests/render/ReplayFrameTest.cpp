// A replay on the real device under the validation layer: a lap the autopilot drove headless,
// saved and read back as the game reads a replay file, opened in the game and drawn.
#include "framework/Application.h"
#include "framework/DeviceExtensions.h"
#include "game/GameLayer.h"
#include "game/GameLogger.h"
#include "game/car/Autopilot.h"
#include "game/export/ReplayFrameExport.h"
#include "game/level/Circuit.h"
#include "game/replay/ReplayFile.h"

#include "AssetLinks.h"
#include "DriveTestParts.h"
#include "FrameProbe.h"
#include "HeadlessRace.h"
#include "ScratchFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace orvo {
namespace {

using test::FrameProbe;

// Whether a pixel stands out from the asphalt's colour (the car's body, wings and tyres do).
std::function<bool(glm::vec3)> unlike(glm::vec3 asphalt) {
  return [asphalt](glm::vec3 c) {
    const glm::vec3 difference = glm::abs(c - asphalt);
    return std::max({difference.r, difference.g, difference.b}) > 40.0f;
  };
}

// The autopilot's first lap from the line to the line, driven headless, through its replay file.
std::shared_ptr<const ReplayLap> demoLap(const std::filesystem::path& folder) {
  CapturedLog log;
  ReplayLap lap;
  {
    HeadlessRace race(log.getLogger(), folder / "highscore.txt");
    Autopilot pilot(race.getCar(), level::Circuit::race());
    for (int step = 0; step < kMostFrames && race.getLaps().getLinePasses() < 2; ++step) {
      pilot.drive(kDt);
      race.frame(kDt);
    }
    const auto driven = race.getRace().getReplays().lastComplete();
    if (!driven)
      return nullptr;
    if (!writeReplayFile(folder / "demo.bin", *driven))
      return nullptr;
  }
  auto read = readReplayFile(folder / "demo.bin");
  return read ? std::make_shared<const ReplayLap>(std::move(*read)) : nullptr;
}

// The game at 480 x 270 in a scratch folder that sees the built assets.
class ReplayOnLavapipe : public ::testing::Test {
protected:
  void SetUp() override {
    lap = demoLap(std::filesystem::current_path());
    ASSERT_NE(lap, nullptr);
    ApplicationSpec spec;
    spec.width = 480;
    spec.height = 270;
    spec.title = "ORVO Framework : Example";
    spec.settings.overrideQuality(GraphicsQuality::Low);
    spec.configureExtensions = requestDeviceExtensions;
    application = std::make_unique<Application>(spec);
    application->setScene(std::make_unique<Scene>(application->getContext()));
    game = &application->pushLayer<GameLayer>();
    game->getView().getRenderer().holdRenderScale(1.0f);
  }
  void TearDown() override { application.reset(); }

  test::ScratchFolder folder{"orvo-replay-", test::ScratchFolder::Assets::Linked};
  std::shared_ptr<const ReplayLap> lap;
  std::unique_ptr<Application> application;
  GameLayer* game = nullptr;
};

// Half-way round the lap, the trackside camera aimed where the recording has the car shows the car
// there: its red body fills the middle of the picture and nothing red is at the sides.
TEST_F(ReplayOnLavapipe, HalfWayRoundTheTracksideCameraShowsTheCarWhereTheRecordingHasIt) {
  FrameProbe& probe = application->pushLayer<FrameProbe>();
  game->openReplay(lap, false);
  ReplayClock& clock = game->getReplay().getPlayback().getClock();
  clock.seek(0.5f * lap->duration);
  probe.grabFrame = 5;
  application->run();
  EXPECT_EQ(clock.getTime(), 0.5f * lap->duration) << "paused, the replay stays where it was put";
  const test::Picture& picture = probe.result();
  picture.keep("replay-half-way");
  const glm::vec3 shown = game->getReplay().getPlayback().state().car.body.position;
  const glm::vec3 recorded = lap->stateAt(0.5f * lap->duration).car.body.position;
  EXPECT_LT(glm::distance(shown, recorded), 1e-3f);
  // The asphalt either side of the car, and the car standing out from it in the middle.
  const glm::vec3 left = picture.mean(0.25f, 0.45f, 0.35f, 0.55f);
  const glm::vec3 right = picture.mean(0.65f, 0.45f, 0.75f, 0.55f);
  EXPECT_LT(glm::length(left - right), 30.0f) << "the same road either side";
  const auto car = unlike(0.5f * (left + right));
  EXPECT_GT(picture.share(0.45f, 0.45f, 0.55f, 0.55f, car), 0.2f) << "the car in the middle";
  EXPECT_LT(picture.share(0.25f, 0.45f, 0.35f, 0.55f, car), 0.05f) << "only road at its left";
  EXPECT_LT(picture.share(0.65f, 0.45f, 0.75f, 0.55f, car), 0.05f) << "only road at its right";
}

// The first two seconds of the lap as pictures at 5 a second: one for every moment, at the
// window's size, each showing the car in the middle.
TEST_F(ReplayOnLavapipe, ThePicturesOfAReplayAreWrittenOneForEveryMoment) {
  auto start = std::make_shared<ReplayLap>(*lap);
  start->frames.resize(121);
  start->duration = 120 * ReplayLap::kInterval;
  game->openReplay(start, false);
  const std::filesystem::path pictures = std::filesystem::current_path() / "pictures";
  ReplayFrameExport& frames = application->pushLayer<ReplayFrameExport>(*game, pictures, 5, gameLogger());
  application->run();
  EXPECT_TRUE(frames.succeeded());
  EXPECT_EQ(frames.getWritten(), 11);
  for (int i = 1; i <= 11; ++i) {
    const std::filesystem::path file = pictures / fmt::format("frame_{:05}.png", i);
    int width = 0;
    int height = 0;
    int channels = 0;
    ASSERT_TRUE(stbi_info(file.string().c_str(), &width, &height, &channels)) << file;
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 270);
  }
  EXPECT_FALSE(std::filesystem::exists(pictures / "frame_00012.png"));
}

} // namespace
} // namespace orvo
