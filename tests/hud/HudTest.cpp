#include "game/Hud.h"

#include "ImGuiHarness.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <unistd.h>

// Viewport sizes read as 1280x720 in test output rather than as raw bytes.
void PrintTo(const ImVec2& size, std::ostream* out) {
  *out << size.x << "x" << size.y;
}

namespace orvo {
namespace {

namespace fs = std::filesystem;
using test::ImGuiHarness;

const glm::quat kRightWay{1.0f, 0.0f, 0.0f, 0.0f};
constexpr float kStep = 0.01f;

// A lap timer on a record file of its own in a fresh folder.
class LapTimerFixture : public ::testing::Test {
protected:
  LapTimerFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::temp_directory_path() / (std::string("orvo-hud-") + info->test_suite_name() + "-" + info->name() +
                                          "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    laps = std::make_unique<LapTimer>(
        std::make_shared<spdlog::logger>("GameLayer", std::make_shared<spdlog::sinks::null_sink_st>()),
        folder / "highscore.txt");
  }
  ~LapTimerFixture() override { fs::remove_all(folder); }

  void drive(float seconds, bool onTrack = true) {
    for (float t = 0.0f; t < seconds - kStep * 0.5f; t += kStep)
      laps->update(onTrack, false, kRightWay, kStep);
  }
  // One step into the finish line and one step out of it again.
  void crossLine(bool onTrack = true) {
    laps->update(onTrack, true, kRightWay, kStep);
    laps->update(onTrack, false, kRightWay, kStep);
  }

  fs::path folder;
  std::unique_ptr<LapTimer> laps;
};

TEST(LapTimeText, FormatsMinutesSecondsAndMilliseconds) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {
      {0.0f, "00:00.000"},   {61.5f, "01:01.500"},    {83.4567f, "01:23.457"},
      {600.0f, "10:00.000"}, {59.9996f, "01:00.000"}, {3599.999f, "59:59.999"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lapTimeText(c.seconds), c.text) << c.seconds;
}

TEST(CarDataText, GearShowsNOnlyInNeutral) {
  EXPECT_EQ(gearText(0), " N ");
  EXPECT_EQ(gearText(1), " 1 ");
  EXPECT_EQ(gearText(6), " 6 ");
}

TEST(RevBar, TurnsRedAboveNinetyFivePercentOfNineThousand) {
  const ImVec4 white(1.0f, 1.0f, 1.0f, 1.0f);
  const ImVec4 red(1.0f, 0.0f, 0.0f, 1.0f);
  const struct {
    float rpm;
    ImVec4 color;
  } cases[] = {{2000.0f, white}, {8500.0f, white}, {8600.0f, red}, {9000.0f, red}};
  for (const auto& c : cases) {
    const ImVec4 color = revBarColor(c.rpm);
    EXPECT_EQ(color.x, c.color.x) << c.rpm;
    EXPECT_EQ(color.y, c.color.y) << c.rpm;
    EXPECT_EQ(color.z, c.color.z) << c.rpm;
    EXPECT_EQ(color.w, c.color.w) << c.rpm;
  }
}

using Banners = LapTimerFixture;

TEST_F(Banners, NoneWhileWaitingOnTrack) {
  EXPECT_EQ(visibleBanners(*laps, false), HudBanners{});
  drive(0.5f);
  EXPECT_EQ(visibleBanners(*laps, false), HudBanners{});
}

TEST_F(Banners, OffTrackWarningOnlyWhileTheLapIsStillValid) {
  drive(0.05f, false);
  EXPECT_EQ(visibleBanners(*laps, false), HudBanners{.offTrack = true});

  // The allowance runs out: the warning gives way to the invalidated banner, which lasts 0.1 s.
  drive(0.06f, false);
  ASSERT_FALSE(laps->isLapValid());
  EXPECT_EQ(visibleBanners(*laps, false), HudBanners{.lapInvalidated = true});
  drive(0.15f, false);
  EXPECT_EQ(visibleBanners(*laps, false), HudBanners{});
}

TEST_F(Banners, EngineFailureFollowsTheEngineAlone) {
  EXPECT_EQ(visibleBanners(*laps, true), HudBanners{.engineFailure = true});
}

TEST_F(Banners, FinishBannerTextsForEachKindOfLineCrossing) {
  crossLine();
  EXPECT_TRUE(visibleBanners(*laps, false).finish);
  EXPECT_EQ(finishBannerText(*laps), "Starting First Lap");
  drive(1.0f);
  EXPECT_FALSE(visibleBanners(*laps, false).finish) << "the banner lasts one second";

  drive(60.0f);
  crossLine();
  EXPECT_EQ(visibleBanners(*laps, false), HudBanners{.finish = true});
  EXPECT_EQ(finishBannerText(*laps), "LAP TIME: " + lapTimeText(laps->getLastLapTime()));
  const float validLap = laps->getLastLapTime();

  // An invalid lap records nothing; crossing revalidates, so the banner repeats the last valid lap.
  drive(5.0f);
  drive(0.2f, false);
  drive(5.0f);
  crossLine();
  EXPECT_EQ(laps->getLastLapTime(), validLap);
  EXPECT_EQ(finishBannerText(*laps), "LAP TIME: " + lapTimeText(validLap));
}

TEST_F(Banners, InvalidLapBeforeAnyValidOneStillStartsTheFirstLap) {
  crossLine();
  drive(0.2f, false);
  drive(2.0f);
  crossLine();
  EXPECT_EQ(finishBannerText(*laps), "Starting First Lap");
}

TEST_F(Banners, LapInvalidatedWithinTheBannerSecondTurnsItToLapInvalid) {
  crossLine();
  drive(0.2f);
  drive(0.12f, false);
  ASSERT_GT(laps->getFinishBannerTime(), 0.0f);
  EXPECT_EQ(visibleBanners(*laps, false), (HudBanners{.lapInvalidated = true, .finish = true}));
  EXPECT_EQ(finishBannerText(*laps), "LAP INVALID");
}

// The panels and banners as windows, placed against the viewport they are drawn into.
class HudWindows : public LapTimerFixture, public ::testing::WithParamInterface<ImVec2> {};

// Invalidated off track just before crossing the line, still off track after it, engine failed:
// every banner is up at once.
void allBannersUp(LapTimer& laps) {
  for (int i = 0; i < 11; ++i)
    laps.update(false, false, kRightWay, kStep);
  laps.update(false, true, kRightWay, kStep);
}

TEST_P(HudWindows, PanelsAndBannersSitWhereTheViewportPutsThem) {
  const ImVec2 display = GetParam();
  ImGuiHarness imgui(display);
  Hud hud;
  allBannersUp(*laps);
  ASSERT_EQ(visibleBanners(*laps, true), (HudBanners{true, true, true, true}));
  const CarReadout car{.gear = 3,
                       .speedKmh = 120.0f,
                       .rpm = 8700.0f,
                       .engineFailed = true,
                       .downshift = DownshiftOutlook{.gear = 2, .rpm = 12180.0f, .destroysEngine = true}};
  // Every line of the lap panel's hot-lap part is drawn too.
  const HotLapReadout hotLap{.liveDelta = 0.25f,
                             .sectors = {SectorReadout{.time = 30.0f, .delta = -0.1f},
                                         SectorReadout{.time = 31.0f, .delta = 0.2f, .fromLastLap = true},
                                         SectorReadout{}},
                             .lapLoss = LapLoss{.corner = 3, .lapDistance = 812.0f, .offTrackSeconds = 0.4f}};
  imgui.frames(3, [&] { hud.draw(*laps, car, hotLap); });
  EXPECT_TRUE(imgui.stacksBalanced());

  const auto expectAt = [](const char* name, ImVec2 pos, float width) {
    const ImGuiWindow* window = ImGuiHarness::shownWindow(name);
    ASSERT_NE(window, nullptr) << name;
    EXPECT_FLOAT_EQ(window->Pos.x, pos.x) << name;
    EXPECT_FLOAT_EQ(window->Pos.y, pos.y) << name;
    EXPECT_FLOAT_EQ(window->Size.x, width) << name;
    EXPECT_GT(window->Size.y, 0.0f) << name;
  };
  expectAt("Car Data", ImVec2((display.x - 250.0f) * 0.5f, display.y - 120.0f), 250.0f);
  expectAt("Game Timer", ImVec2(display.x - 220.0f, 20.0f), 200.0f);
  expectAt("OffTrackWarning", ImVec2((display.x - 300.0f) * 0.5f, 50.0f), 300.0f);

  const auto expectCentredAt = [](const char* name, ImVec2 centre) {
    const ImGuiWindow* window = ImGuiHarness::shownWindow(name);
    ASSERT_NE(window, nullptr) << name;
    EXPECT_NEAR(window->Pos.x + window->Size.x * 0.5f, centre.x, 1.0f) << name;
    EXPECT_NEAR(window->Pos.y + window->Size.y * 0.5f, centre.y, 1.0f) << name;
    EXPECT_GT(window->Size.x, 100.0f) << name;
  };
  expectCentredAt("InvalidBanner", ImVec2(display.x * 0.5f, 150.0f));
  expectCentredAt("EngineFailureBanner", ImVec2(display.x * 0.5f, 220.0f));
  expectCentredAt("FinishBanner", ImVec2(display.x * 0.5f, display.y * 0.3f));
}

TEST_P(HudWindows, OnlyThePanelsWhenNoBannerIsDue) {
  ImGuiHarness imgui(GetParam());
  Hud hud;
  imgui.frames(2, [&] { hud.draw(*laps, CarReadout{}); });
  EXPECT_NE(ImGuiHarness::shownWindow("Car Data"), nullptr);
  EXPECT_NE(ImGuiHarness::shownWindow("Game Timer"), nullptr);
  for (const char* banner : {"OffTrackWarning", "InvalidBanner", "EngineFailureBanner", "FinishBanner"})
    EXPECT_EQ(ImGuiHarness::shownWindow(banner), nullptr) << banner;
  EXPECT_TRUE(imgui.stacksBalanced());
}

INSTANTIATE_TEST_SUITE_P(Viewports, HudWindows, ::testing::Values(ImVec2(1280.0f, 720.0f), ImVec2(1920.0f, 1080.0f)),
                         [](const auto& param) {
                           return std::to_string(static_cast<int>(param.param.x)) + "x" +
                                  std::to_string(static_cast<int>(param.param.y));
                         });

using ResetRecord = LapTimerFixture;

TEST_F(ResetRecord, OfferedOnlyWhileStoppedAndForgetsTheRecordWhenPressed) {
  ImGuiHarness imgui(ImVec2(1280.0f, 720.0f));
  Hud hud;
  const auto draw = [&] { hud.draw(*laps, CarReadout{}); };
  laps->toggleTimer();
  drive(1.0f);
  laps->carProgressed(laps->getLapLength());
  laps->toggleTimer();
  ASSERT_TRUE(laps->hasBestLap());
  ASSERT_TRUE(fs::exists(laps->getHighscorePath()));

  laps->toggleTimer();
  imgui.frames(2, draw);
  EXPECT_FALSE(imgui.find("Game Timer", "RESET RECORD", draw)) << "hidden while the clock runs";

  laps->resetLap();
  imgui.frames(2, draw);
  const auto button = imgui.find("Game Timer", "RESET RECORD", draw);
  ASSERT_TRUE(button);
  imgui.click(*button, draw);
  EXPECT_FALSE(laps->hasBestLap());
  EXPECT_FALSE(fs::exists(laps->getHighscorePath()));
  EXPECT_TRUE(imgui.stacksBalanced());
}

} // namespace
} // namespace orvo
