// Whole frames of the race on the real device: the game layer built from the generated assets,
// driven through the application's own loop, its pictures read back from the swapchain.
#include "framework/Application.h"
#include "framework/DeviceExtensions.h"
#include "framework/rhi/Buffer.h"
#include "game/GameLayer.h"
#include "game/GameLogger.h"
#include "game/laps/GhostFile.h"
#include "game/level/Circuit.h"
#include "game/core/PoseMath.h"
#include "game/objects/RaceObjects.h"
#include "game/render/QualityProfile.h"

#include "AssetLinks.h"
#include "FrameProbe.h"
#include "ScratchFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace orvo {
namespace {

using test::FrameProbe;
using test::Picture;

SDL_Event key(SDL_Scancode scancode) {
  SDL_Event event{};
  event.type = SDL_EVENT_KEY_DOWN;
  event.key.scancode = scancode;
  event.key.down = true;
  return event;
}

// Drags the mouse with the left button held: the free camera turns by 0.1 degree a pixel.
void lookAround(ICamera& camera, float right, float down) {
  SDL_Event press{};
  press.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  press.button.button = SDL_BUTTON_LEFT;
  SDL_Event drag{};
  drag.type = SDL_EVENT_MOUSE_MOTION;
  drag.motion.xrel = right;
  drag.motion.yrel = down;
  camera.onEvent(press);
  camera.onEvent(drag);
}

// The game in a scratch folder (its record lands there) that sees the built assets, at 480 x 270
// with the overlay hidden, so the pictures show the race alone.
class RaceOnLavapipe : public ::testing::Test {
protected:
  void SetUp() override {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    sink->set_pattern("%v");
    gameLogger()->sinks().push_back(sink);

    ApplicationSpec spec;
    spec.width = 480;
    spec.height = 270;
    spec.title = "ORVO Framework : Example";
    spec.settings.overrideQuality(quality);
    spec.configureExtensions = requestDeviceExtensions;
    application = std::make_unique<Application>(spec);
    application->setScene(std::make_unique<Scene>(application->getContext()));
    game = &application->pushLayer<GameLayer>();
    probe = &application->pushLayer<FrameProbe>();
    SDL_Event h = key(SDL_SCANCODE_H);
    h.key.key = SDLK_H;
    SDL_PushEvent(&h);
  }
  void TearDown() override {
    application.reset();
    gameLogger()->sinks().pop_back();
  }

  GraphicsQuality quality = GraphicsQuality::Auto;
  test::ScratchFolder folder{"orvo-race-", test::ScratchFolder::Assets::Linked};
  std::ostringstream log;
  std::unique_ptr<Application> application;
  GameLayer* game = nullptr;
  FrameProbe* probe = nullptr;
};

bool blueish(glm::vec3 c) {
  return c.b > c.r + 20.0f && c.b > 120.0f;
}

bool grey(glm::vec3 c, float lo, float hi) {
  const float spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
  return spread < 25.0f && c.g > lo && c.g < hi;
}

// The race at each graphics setting; the lighter ones draw their 3-D picture at half the window's
// size, the lowest scale they go to, so the regions are read from the picture scaled up.
class RaceAtEachQuality : public RaceOnLavapipe, public ::testing::WithParamInterface<GraphicsQuality> {
protected:
  void SetUp() override {
    quality = GetParam();
    RaceOnLavapipe::SetUp();
    game->getView().getRenderer().holdRenderScale(0.5f);
  }
};

TEST_P(RaceAtEachQuality, FromTheGridTheSkyTheMountainsTheAsphaltAndTheCarShow) {
  const RaceRenderer& renderer = game->getView().getRenderer();
  std::vector<float> visibility;
  bool flareDrawn = false;
  probe->atFrame = [&](int frame) {
    if (frame <= 4) {
      // Frames 1 to 3 have been drawn by the start of frame 4: no query was read, no flare drawn.
      EXPECT_EQ(renderer.getFramesSeen(), frame - 1);
      EXPECT_EQ(renderer.getSunSampleCount(), 0u);
      EXPECT_EQ(renderer.getSunVisibility(), 0.0f);
    }
    visibility.push_back(renderer.getSunVisibility());
    flareDrawn = flareDrawn || renderer.isLensFlareDrawn();
  };
  probe->grabFrame = 8;
  probe->lastFrame = 9;
  application->run();
  const Picture& picture = probe->result();
  picture.keep(std::string("grid-") + std::string(qualityName(GetParam())));
  EXPECT_EQ(game->getView().getQuality(), GetParam());

  const glm::vec3 sky = picture.mean(0.02f, 0.02f, 0.2f, 0.12f);
  const glm::vec3 mountains = picture.mean(0.02f, 0.40f, 0.2f, 0.45f);
  const glm::vec3 asphalt = picture.mean(0.46f, 0.53f, 0.54f, 0.55f);
  const glm::vec3 nose = picture.mean(0.17f, 0.92f, 0.21f, 0.98f);
  EXPECT_TRUE(blueish(sky)) << sky.r << " " << sky.g << " " << sky.b;
  EXPECT_LT(mountains.b - mountains.r, sky.b - sky.r - 30.0f) << "the mountains stand before the sky";
  EXPECT_TRUE(grey(asphalt, 40.0f, 170.0f)) << asphalt.r << " " << asphalt.g << " " << asphalt.b;
  EXPECT_GT(nose.r, 1.6f * nose.g) << "the car's red: " << nose.r << " " << nose.g << " " << nose.b;
  EXPECT_GT(nose.r, 120.0f);

  // The sun stands ahead of the grid: its query counts samples and the flare comes up.
  EXPECT_GT(renderer.getSunSampleCount(), 0u);
  EXPECT_GT(visibility.back(), visibility[4]);
  EXPECT_GT(renderer.getSunVisibility(), 0.1f);
  EXPECT_TRUE(flareDrawn);

  // The full picture is what the renderer is designed around: four cascades of 2048 x 2048 and the
  // main pass at the window's size straight into its image, then the flare.
  const QualityProfile profile = qualityProfile(GetParam());
  const uint32_t cascadeSize = GetParam() == GraphicsQuality::Full ? 2048u : profile.shadowResolution;
  const rhi::Image& cascades = game->getAssets().getShadowMap().getImage();
  EXPECT_EQ(cascades.getExtent().width, cascadeSize);
  EXPECT_EQ(cascades.getExtent().height, cascadeSize);
  EXPECT_EQ(cascades.getSubresourceRange().layerCount, ShadowMap::cascadeCount);
  EXPECT_EQ(renderer.getDepthImage().getExtent().width, 480u);
  EXPECT_EQ(renderer.getDepthImage().getExtent().height, 270u);
  EXPECT_EQ(renderer.isDynamicResolution(), profile.dynamicResolution);
  EXPECT_EQ(renderer.getRenderScale(), profile.dynamicResolution ? 0.5f : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Settings, RaceAtEachQuality,
                         ::testing::Values(GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::Full),
                         [](const auto& setting) { return std::string(qualityName(setting.param)); });

// On the CPU renderer Auto picks the lightest setting and the log says how to get the full picture.
TEST_F(RaceOnLavapipe, AutoChoosesALighterSettingOnTheCpuRenderer) {
  probe->lastFrame = 2;
  application->run();
  EXPECT_EQ(game->getView().getQuality(), GraphicsQuality::Low);
  EXPECT_NE(log.str().find("Graphics quality: low on llvmpipe"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("quality=full in config.ini"), std::string::npos) << log.str();
}

TEST_F(RaceOnLavapipe, CommandsAndAResizeActOnTheNextFrames) {
  const RaceRenderer& renderer = game->getView().getRenderer();
  float visibilityWhenTurned = 0.0f;
  probe->atFrame = [&](int frame) {
    switch (frame) {
    case 10: {
      // Fly the free camera round to face away from the sun.
      game->onEvent(key(SDL_SCANCODE_F4));
      lookAround(*application->getScene()->getCamera(), 1800.0f, 0.0f);
      visibilityWhenTurned = renderer.getSunVisibility();
      break;
    }
    case 12:
      game->onEvent(key(SDL_SCANCODE_F8));
      break;
    case 14:
    case 15:
      game->onEvent(key(SDL_SCANCODE_F3));
      if (frame == 14) {
        EXPECT_EQ(game->getView().getObjects().mountainTerrain->getPipeline(), game->getAssets().getPipelines().terrainWireframe);
      }
      break;
    case 16:
      SDL_SetWindowSize(application->getWindow()->getWindow(), 320, 200);
      break;
    // The graphics setting switches between frames, as the pause menu does it.
    case 18:
      EXPECT_EQ(game->getView().getQuality(), GraphicsQuality::Low);
      application->getSettings().setQuality(GraphicsQuality::Full);
      break;
    case 20:
      EXPECT_EQ(game->getView().getQuality(), GraphicsQuality::Full);
      EXPECT_FALSE(renderer.isDynamicResolution());
      EXPECT_EQ(game->getAssets().getShadowMap().getResolution(), 2048u);
      EXPECT_TRUE(game->getAssets().getTextures().isAnisotropicScenery());
      EXPECT_EQ(application->getScene()->getShadowCascades(), ShadowMap::cascadeCount);
      application->getSettings().setQuality(GraphicsQuality::Low);
      break;
    case 22:
      EXPECT_EQ(game->getView().getQuality(), GraphicsQuality::Low);
      EXPECT_TRUE(renderer.isDynamicResolution());
      EXPECT_EQ(game->getAssets().getShadowMap().getResolution(), qualityProfile(GraphicsQuality::Low).shadowResolution);
      EXPECT_FALSE(game->getAssets().getTextures().isAnisotropicScenery());
      EXPECT_EQ(application->getScene()->getShadowCascades(), qualityProfile(GraphicsQuality::Low).shadowCascades);
      break;
    default:
      break;
    }
  };
  probe->lastFrame = 40;
  application->run();

  EXPECT_GT(visibilityWhenTurned, 0.1f);
  EXPECT_LT(renderer.getSunVisibility(), visibilityWhenTurned * 0.1f) << "turned away, the flare fades";
  EXPECT_NE(log.str().find("Frustum Culling is now ON\nCulling Update: Rendered "), std::string::npos) << log.str();
  EXPECT_EQ(game->getView().getObjects().mountainTerrain->getPipeline(), game->getAssets().getPipelines().terrain);
  // Regression: a pick in the menu was logged as coming from the file or the command line.
  const std::string text = log.str();
  const size_t pickedFull = text.find("Graphics quality: full on llvmpipe");
  ASSERT_NE(pickedFull, std::string::npos) << text;
  const std::string line = text.substr(pickedFull, text.find('\n', pickedFull) - pickedFull);
  EXPECT_TRUE(line.ends_with("(as picked in the pause menu)")) << line;
  EXPECT_EQ(log.str().find("as set in config.ini or on the command line"), std::string::npos) << log.str();
  EXPECT_EQ(renderer.getDepthImage().getName(), "BasicPipeline_DepthBuffer_Resized");
  EXPECT_EQ(renderer.getDepthImage().getExtent().width, 320u);
  EXPECT_EQ(renderer.getDepthImage().getExtent().height, 200u);
  EXPECT_EQ(renderer.getTotalCount(), 275.0f);
  // While the free camera looks round, culling keeps following the car's camera: the objects drawn
  // are those in its view, which is not the free camera's (else the check could not tell them apart).
  const auto drawnBy = [&](ICamera& camera) {
    const Frustum frustum = camera.frustumPlanes();
    float drawn = 0.0f;
    for (const auto& object : application->getScene()->getObjects())
      drawn += !object->isCullable() || object->isInFrustum(frustum) ? 1.0f : 0.0f;
    return drawn;
  };
  const float byFollowCamera = drawnBy(*game->getView().getFollowCamera());
  const float byFreeCamera = drawnBy(*application->getScene()->getCamera());
  ASSERT_NE(byFollowCamera, byFreeCamera) << "the two cameras see the same objects";
  EXPECT_EQ(renderer.getRenderedCount(), byFollowCamera) << "culled with the free camera's view, not the car's";
}

// The game started with a height map that does not decode: everything but the mountains.
class NoHeightMapOnLavapipe : public RaceOnLavapipe {
protected:
  void SetUp() override {
    const std::filesystem::path built = std::filesystem::canonical("assets");
    std::filesystem::remove("assets");
    test::linkAssetFiles(built, "assets");
    std::filesystem::remove("assets/textures/heightmap.png");
    std::ofstream("assets/textures/heightmap.png") << "no picture at all";
    RaceOnLavapipe::SetUp();
  }
};

TEST_F(NoHeightMapOnLavapipe, TheRaceIsDrawnWithoutMountainsAndSurvivesTheWireFrameSwitch) {
  probe->atFrame = [&](int frame) {
    if (frame == 3 || frame == 5)
      game->onEvent(key(SDL_SCANCODE_F3));
  };
  probe->grabFrame = 8;
  probe->lastFrame = 9;
  application->run();
  const Picture& picture = probe->result();
  picture.keep("no-height-map");

  EXPECT_EQ(game->getAssets().getPipelines().terrain, nullptr) << "mountains without a height map";
  EXPECT_NE(log.str().find("Wireframe mode is now ON\n"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("Wireframe mode is now OFF\n"), std::string::npos) << log.str();
  // Where the mountains stood, the sky shows; the track and the car are drawn as ever.
  const glm::vec3 sky = picture.mean(0.02f, 0.02f, 0.2f, 0.12f);
  const glm::vec3 asphalt = picture.mean(0.46f, 0.53f, 0.54f, 0.55f);
  const glm::vec3 nose = picture.mean(0.17f, 0.92f, 0.21f, 0.98f);
  EXPECT_TRUE(blueish(sky)) << sky.r << " " << sky.g << " " << sky.b;
  EXPECT_TRUE(grey(asphalt, 40.0f, 170.0f)) << asphalt.r << " " << asphalt.g << " " << asphalt.b;
  EXPECT_GT(nose.r, 1.6f * nose.g) << "the car's red: " << nose.r << " " << nose.g << " " << nose.b;
}

TEST_F(RaceOnLavapipe, TheCarCastsItsShadowOnTheTrack) {
  probe->atFrame = [&](int frame) {
    if (frame != 3)
      return;
    // The free camera high above the car, looking straight down with north (-Z) up.
    game->onEvent(key(SDL_SCANCODE_F4));
    ICamera& camera = *application->getScene()->getCamera();
    camera.setPosition({0.0f, 14.0f, 1.5f});
    lookAround(camera, 0.0f, 890.0f);
  };
  probe->grabFrame = 6;
  probe->lastFrame = 7;
  application->run();
  const Picture& picture = probe->result();
  picture.keep("shadow");

  // The sun stands low in the north: the rear wing's shadow falls behind the car (south, down the
  // picture), on asphalt that is lit either side of it.
  const glm::vec3 shadowed = picture.mean(0.48f, 0.74f, 0.54f, 0.79f);
  for (const float left : {0.33f, 0.62f}) {
    const glm::vec3 lit = picture.mean(left, 0.74f, left + 0.06f, 0.79f);
    EXPECT_TRUE(grey(lit, 40.0f, 200.0f)) << lit.r << " " << lit.g << " " << lit.b;
    EXPECT_LT(shadowed.g, lit.g * 0.85f) << shadowed.g << " against " << lit.g;
  }
}

// The cockpit view with the car standing at a place on the circuit far from the grid, drawn at the
// window's full size.
class CockpitOnLavapipe : public RaceOnLavapipe, public ::testing::WithParamInterface<float> {
protected:
  void SetUp() override {
    quality = GraphicsQuality::Full;
    RaceOnLavapipe::SetUp();
  }
};

// Regression: the steering wheel's face turned into a plain dark block (shift lights and gear
// digit gone) out on the circuit, never on the grid. The face was a quad 1 mm in front of the
// dark front of the wheel's body; far from the world's origin the depth of points half a metre
// from the eye is computed less finely than that, and the body's front won in patches.
TEST_P(CockpitOnLavapipe, TheSteeringWheelShowsItsFaceFarFromTheGrid) {
  const level::CentrelinePoint place = level::Circuit::race().at(GetParam());
  const glm::vec3 position(place.position.x, 0.0f, place.position.y);
  ASSERT_GT(glm::length(position), 250.0f) << "too near the origin to show the fault";
  probe->atFrame = [&](int) {
    RaceCar& car = game->getRace().getCar();
    car.setPosition(position);
    car.setRotation(yawRotation(place.heading));
  };
  probe->grabFrame = 6;
  probe->lastFrame = 7;
  application->run();
  const Picture& picture = probe->result();
  picture.keep(fmt::format("cockpit-{:.0f}", GetParam()));

  // The wheel's face fills the lower middle of the view: its shift lights run across its top and
  // the gear display sits below them, with the white "N" (neutral) in it. The body's front is a
  // dull dark grey without any of them.
  EXPECT_GT(picture.brightestGreen(0.40f, 0.60f, 0.60f, 0.64f), 60.0f) << "no shift lights";
  EXPECT_GT(picture.brightestGreen(0.46f, 0.64f, 0.54f, 0.76f), 60.0f) << "no gear digit";
}

INSTANTIATE_TEST_SUITE_P(AlongTheLap, CockpitOnLavapipe, ::testing::Values(1500.0f, 2100.0f),
                         [](const auto& caseInfo) { return fmt::format("{:.0f}m", caseInfo.param); });

// The free camera turned from the grid to look up at the sky across the edge where two faces of the
// sky's cube meet, at the full setting, whose picture is drawn at the window's size.
class SkyOnLavapipe : public RaceOnLavapipe {
protected:
  void SetUp() override {
    quality = GraphicsQuality::Full;
    RaceOnLavapipe::SetUp();
  }
};

// Regression: at the full setting thin dotted lines ran along the sky where the faces of its cube
// meet (down the sky between the side faces, across it round the top face). The sky is a clear
// gradient with soft clouds: no pixel of it stands out from the pixels beside it.
TEST_F(SkyOnLavapipe, NoLineRunsAlongTheEdgesOfTheSkysCube) {
  probe->atFrame = [&](int frame) {
    if (frame == 2) {
      game->onEvent(key(SDL_SCANCODE_F4));
      // An eighth of a turn to the right of the grid's heading and up into the sky: the faces ahead,
      // to the right and above meet in the picture.
      lookAround(*application->getScene()->getCamera(), 450.0f, -600.0f);
    }
  };
  probe->grabFrame = 5;
  probe->lastFrame = 6;
  application->run();
  const Picture& picture = probe->result();
  picture.keep("sky-edges");

  const auto brightness = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = &picture.bgra[(static_cast<size_t>(y) * picture.width + x) * 4];
    return static_cast<float>(p[0]) + static_cast<float>(p[1]) + static_cast<float>(p[2]);
  };
  float worst = 0.0f;
  uint32_t worstX = 0;
  uint32_t worstY = 0;
  // The upper part of the picture, all sky (the sun stands lower, at the left).
  for (uint32_t y = 0; y < picture.height * 2 / 5; ++y) {
    for (uint32_t x = 1; x + 1 < picture.width; ++x) {
      const float standsOut = std::abs(brightness(x, y) - 0.5f * (brightness(x - 1, y) + brightness(x + 1, y)));
      if (standsOut > worst) {
        worst = standsOut;
        worstX = x;
        worstY = y;
      }
    }
  }
  EXPECT_LT(worst, 20.0f) << "the pixel at (" << worstX << ", " << worstY << ") stands out from those beside it";
}

// The game with a record lap's ghost on disk that stands still 20 m ahead of the line for half a
// minute; the car is put on the line in frame 2, which starts a traced lap, so the ghost shows.
// A second probe reads back a later frame, drawn after the pause menu's switch hid the ghost.
// The application keeps one layer of a kind: the second probe is a kind of its own.
class LaterFrameProbe : public FrameProbe {};

class GhostOnLavapipe : public RaceOnLavapipe {
protected:
  void SetUp() override {
    LapTrace standing{.interval = 0.05f, .lapTime = 30.0f};
    const Pose ahead{.position = {0.0f, 0.0f, -30.0f}};
    for (int i = 0; i <= 601; ++i)
      standing.samples.push_back({.distance = 0.1f * static_cast<float>(i), .pose = ahead});
    ASSERT_TRUE(writeGhostFile(ghostFileBeside("highscore.txt"), standing));
    RaceOnLavapipe::SetUp();
    laterProbe = &application->pushLayer<LaterFrameProbe>();
    laterProbe->lastFrame = 1000;
  }

  FrameProbe* laterProbe = nullptr;
};

TEST_F(GhostOnLavapipe, TheGhostShowsAheadSeeThroughWithoutHidingTheCar) {
  probe->atFrame = [&](int frame) {
    if (frame == 2)
      game->getRace().getCar().setPosition({0.0f, 0.0f, -10.0f});
    if (frame == 6) {
      EXPECT_TRUE(game->getRace().getHotLap().isLapTraced()) << log.str();
      EXPECT_TRUE(game->getView().getGhostCar().isShown());
    }
    if (frame == 7)
      game->getView().setGhostShown(false);
  };
  probe->grabFrame = 6;
  laterProbe->grabFrame = 9;
  probe->lastFrame = 10;
  application->run();
  EXPECT_FALSE(game->getView().getGhostCar().isShown());
  EXPECT_NE(log.str().find("Loaded the ghost of a 30.000 s lap"), std::string::npos) << log.str();

  const Picture& withGhost = probe->result();
  const Picture& withoutGhost = laterProbe->result();
  withGhost.keep("ghost");
  withoutGhost.keep("no-ghost");
  // Where the ghost stands the picture changed, far more than beside it on the asphalt, where only
  // the sun's flare grew a little between the two frames.
  const auto change = [&](float x0, float y0, float x1, float y1) {
    return glm::length(withGhost.mean(x0, y0, x1, y1) - withoutGhost.mean(x0, y0, x1, y1));
  };
  const float atGhost = change(0.48f, 0.49f, 0.52f, 0.52f);
  const float beside = change(0.36f, 0.55f, 0.40f, 0.58f);
  EXPECT_GT(atGhost, 15.0f);
  EXPECT_GT(atGhost, 3.0f * beside) << atGhost << " at the ghost, " << beside << " beside it";
}

} // namespace
} // namespace orvo
