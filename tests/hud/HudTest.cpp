#include "game/hud/Hud.h"
#include "game/hud/PauseMenu.h"
#include "game/hud/TextWrap.h"

#include "CircuitLaps.h"
#include "ImGuiHarness.h"
#include "ScratchPath.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>

#include <algorithm>
#include <array>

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

// Regression: the car starts in neutral, the throttle took the revs to the limiter at 0 km/h, and
// nothing said why the car stood.
TEST(NeutralStartHint, SaysWhichControlShiftsIntoFirstOnceTheThrottleIsHeldInNeutralAtAStandstill) {
  const CarReadout revving{.gear = 0, .speedKmh = 0.0f, .rpm = 9000.0f, .throttle = 1.0f};
  const struct {
    const char* what;
    CarReadout car;
    float seconds;
    std::string hint;
  } cases[] = {
      {"a moment of throttle in neutral", revving, 1.0f, "NEUTRAL: press UP for first gear"},
      {"with the game controller",
       {.gear = 0, .throttle = 0.6f, .keyboardDriving = false},
       1.0f,
       "NEUTRAL: press SOUTH for first gear"},
      {"a blip only", revving, 0.5f, ""},
      {"no throttle", {.gear = 0, .throttle = 0.0f}, 3.0f, ""},
      {"in first", {.gear = 1, .speedKmh = 0.0f, .throttle = 1.0f}, 3.0f, ""},
      {"rolling in neutral", {.gear = 0, .speedKmh = 30.0f, .throttle = 1.0f}, 3.0f, ""},
  };
  for (const auto& c : cases) {
    NeutralStartHint hint;
    std::string shown;
    for (float t = 0.0f; t < c.seconds - 0.001f; t += 1.0f / 60.0f)
      shown = hint.update(c.car, 1.0f / 60.0f);
    EXPECT_EQ(shown, c.hint) << c.what;
  }

  // Shifting into first takes it away at once; letting go of the throttle starts the wait again.
  NeutralStartHint hint;
  for (int frame = 0; frame < 60; ++frame)
    hint.update(revving, 1.0f / 60.0f);
  EXPECT_EQ(hint.update({.gear = 1, .throttle = 1.0f}, 1.0f / 60.0f), "");
  EXPECT_EQ(hint.update(revving, 1.0f / 60.0f), "");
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

// Regression: after R the next pass of the line showed the last lap's time again, though it
// ended no lap.
TEST_F(Banners, NoFinishBannerForAPassThatEndsNoLap) {
  crossLine();
  drive(60.0f);
  crossLine();
  ASSERT_GT(laps->getLastLapTime(), 0.0f);
  drive(30.0f);
  laps->resetLap();
  drive(5.0f);
  crossLine();
  EXPECT_FALSE(visibleBanners(*laps, false).finish) << finishBannerText(*laps);
  EXPECT_TRUE(laps->isLapTimerRunning()) << "the pass still starts the clock";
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
  const HudLayout layout = HudLayout::of(ImVec2(0.0f, 0.0f), display, HudView::Cockpit);
  // The display's own measures at 720 high, in proportion to the height elsewhere.
  const float s = display.y / 720.0f;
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
  imgui.frames(3, [&] {
    const ScaledText text(layout);
    hud.draw(layout, *laps, car, hotLap);
  });
  EXPECT_TRUE(imgui.stacksBalanced());

  const auto expectAt = [](const char* name, ImVec2 pos, float width) {
    const ImGuiWindow* window = ImGuiHarness::shownWindow(name);
    ASSERT_NE(window, nullptr) << name;
    // Windows stand on whole pixels.
    EXPECT_NEAR(window->Pos.x, pos.x, 1.0f) << name;
    EXPECT_NEAR(window->Pos.y, pos.y, 1.0f) << name;
    EXPECT_NEAR(window->Size.x, width, 1.0f) << name;
    EXPECT_GT(window->Size.y, 0.0f) << name;
  };
  const ImGuiWindow* carData = ImGuiHarness::shownWindow("Car Data");
  ASSERT_NE(carData, nullptr);
  expectAt("Car Data", ImVec2(display.x - 270.0f * s, display.y - 20.0f * s - carData->Size.y), 250.0f * s);
  expectAt("Game Timer", ImVec2(display.x - 220.0f * s, 20.0f * s), 200.0f * s);
  expectAt("OffTrackWarning", ImVec2((display.x - 300.0f * s) * 0.5f, 50.0f * s), 300.0f * s);

  const auto expectCentredAt = [](const char* name, ImVec2 centre) {
    const ImGuiWindow* window = ImGuiHarness::shownWindow(name);
    ASSERT_NE(window, nullptr) << name;
    EXPECT_NEAR(window->Pos.x + window->Size.x * 0.5f, centre.x, 1.0f) << name;
    EXPECT_NEAR(window->Pos.y + window->Size.y * 0.5f, centre.y, 1.0f) << name;
    EXPECT_GT(window->Size.x, 100.0f) << name;
  };
  expectCentredAt("InvalidBanner", ImVec2(display.x * 0.5f, 150.0f * s));
  expectCentredAt("EngineFailureBanner", ImVec2(display.x * 0.5f, 220.0f * s));
  expectCentredAt("FinishBanner", ImVec2(display.x * 0.5f, display.y * 0.3f));
}

TEST_P(HudWindows, OnlyThePanelsWhenNoBannerIsDue) {
  ImGuiHarness imgui(GetParam());
  Hud hud;
  imgui.frames(2, [&] { hud.draw(HudLayout::ofMainViewport(HudView::Cockpit), *laps, CarReadout{}); });
  EXPECT_NE(ImGuiHarness::shownWindow("Car Data"), nullptr);
  EXPECT_NE(ImGuiHarness::shownWindow("Game Timer"), nullptr);
  for (const char* banner : {"OffTrackWarning", "InvalidBanner", "EngineFailureBanner", "FinishBanner"})
    EXPECT_EQ(ImGuiHarness::shownWindow(banner), nullptr) << banner;
  EXPECT_TRUE(imgui.stacksBalanced());
}

std::string sizeName(const ::testing::TestParamInfo<ImVec2>& param) {
  return std::to_string(static_cast<int>(param.param.x)) + "x" + std::to_string(static_cast<int>(param.param.y));
}

INSTANTIATE_TEST_SUITE_P(Viewports, HudWindows,
                         ::testing::Values(ImVec2(1280.0f, 720.0f), ImVec2(1920.0f, 1080.0f), ImVec2(800.0f, 600.0f)),
                         sizeName);

using ResetRecord = LapTimerFixture;

TEST_F(ResetRecord, AsksForASecondClickWithinAFewSecondsBeforeItDeletes) {
  std::ofstream(laps->getHighscorePath()) << "81.624\n";
  laps->loadHighscore();
  ASSERT_TRUE(laps->hasBestLap());
  EXPECT_EQ(resetConfirmationText(*laps), "Click again to delete the record of 1:21.624");
  ImGuiHarness imgui(ImVec2(1280.0f, 720.0f));
  Hud hud;
  const auto draw = [&] { hud.draw(HudLayout::ofMainViewport(HudView::Cockpit), *laps, CarReadout{}); };

  laps->toggleTimer();
  imgui.frames(2, draw);
  EXPECT_FALSE(imgui.find("Game Timer", "###ResetRecord", draw)) << "hidden while the clock runs";

  laps->resetLap();
  imgui.frames(2, draw);
  const auto button = imgui.find("Game Timer", "###ResetRecord", draw);
  ASSERT_TRUE(button);
  imgui.click(*button, draw);
  EXPECT_TRUE(laps->hasBestLap()) << "one click only asks";
  EXPECT_TRUE(fs::exists(laps->getHighscorePath()));

  // The question lapses: the next click asks again.
  imgui.frames(static_cast<int>(ResetConfirmation::kArmedSeconds * 60.0) + 10, draw);
  imgui.click(*button, draw);
  EXPECT_TRUE(laps->hasBestLap()) << "a click after the question lapsed only asks again";

  imgui.click(*button, draw);
  EXPECT_FALSE(laps->hasBestLap());
  EXPECT_FALSE(fs::exists(laps->getHighscorePath()));
  // Regression: the button stayed, offering to delete a record there was not.
  imgui.frames(2, draw);
  EXPECT_FALSE(imgui.find("Game Timer", "###ResetRecord", draw)) << "offered without a record";
  EXPECT_TRUE(imgui.stacksBalanced());
}

using LapPanel = LapTimerFixture;

// The player takes the wheel from the demo's autopilot half-way round: the lap in progress is the
// autopilot's, and the panel says it is not timed until the line, where the player's first lap starts.
TEST_F(LapPanel, SaysTheAutopilotsLapInProgressIsUntimedUntilTheLine) {
  ImGuiHarness imgui(ImVec2(1280.0f, 720.0f));
  Hud hud;
  const auto draw = [&] { hud.draw(HudLayout::ofMainViewport(HudView::Cockpit), *laps, CarReadout{}); };
  laps->keepRecords(false);
  crossLine();
  drive(40.0f);
  EXPECT_NE(imgui.shownText(draw).find("CUR: 00:40.0"), std::string::npos) << imgui.shownText(draw);

  laps->keepRecords(true);
  drive(1.0f);
  const std::string untimed = imgui.shownText(draw);
  EXPECT_NE(untimed.find("CUR: UNTIMED"), std::string::npos) << untimed;
  EXPECT_NE(untimed.find("timing starts at the line"), std::string::npos) << untimed;

  crossLine();
  drive(1.0f);
  const std::string timed = imgui.shownText(draw);
  EXPECT_EQ(timed.find("UNTIMED"), std::string::npos) << timed;
  EXPECT_NE(timed.find("CUR: 00:01.0"), std::string::npos) << timed;
  EXPECT_TRUE(imgui.stacksBalanced());
}

// Two laps, each fastest in other sectors: the theoretical best takes the first and last sectors of
// the second lap and the middle one of the first, and is far below the best lap, which the panel
// shows beside it.
TEST(LapPanelOfARun, ShowsTheTheoreticalBestOfSectorsFromDifferentLaps) {
  const fs::path folder = test::scratchPath("orvo-hud-theoretical-");
  fs::remove_all(folder);
  fs::create_directories(folder);
  auto logger = std::make_shared<spdlog::logger>("GameLayer", std::make_shared<spdlog::sinks::null_sink_st>());
  test::CircuitLaps run(logger, folder / "highscore.txt");
  // Metres a second in each third of the lap: lap 1 slow, fast, slow; lap 2 fast, slow, fast.
  constexpr float kFast = 50.0f;
  constexpr float kSlow = 30.0f;
  const float sector = run.circuit.length() / 3.0f;
  const auto speed = [&](int lap, float fromLine) {
    if (lap == 0)
      return 20.0f;
    const bool middle = fromLine >= sector && fromLine < 2.0f * sector;
    return (lap == 1) == middle ? kFast : kSlow;
  };
  run.drive(3, speed);
  fs::remove_all(folder);
  ASSERT_EQ(run.laps.getCompletedLaps(), 2);

  // Each sector's time is its length over the speed; the step (1/60 s) blurs each edge a little.
  const float bestLap = sector * (2.0f / kFast + 1.0f / kSlow);
  const float theoretical = 3.0f * sector / kFast;
  EXPECT_NEAR(run.laps.getBestLapTime(), bestLap, 0.1f);
  ASSERT_TRUE(run.hotLap.getTheoreticalBest());
  EXPECT_NEAR(*run.hotLap.getTheoreticalBest(), theoretical, 0.1f) << "best lap " << run.laps.getBestLapTime();

  ImGuiHarness imgui(ImVec2(1280.0f, 720.0f));
  Hud hud;
  const auto draw = [&] {
    hud.draw(HudLayout::ofMainViewport(HudView::Cockpit), run.laps, CarReadout{}, HotLapReadout::of(run.hotLap));
  };
  imgui.frame(draw);
  const std::string shown = imgui.shownText(draw);
  EXPECT_NE(shown.find("Theoretical: " + lapTimeText(*run.hotLap.getTheoreticalBest())), std::string::npos) << shown;
  EXPECT_NE(shown.find("Best Lap:  " + lapTimeText(run.laps.getBestLapTime())), std::string::npos) << shown;
  // To the second, as the analysis above has it: "Theoretical: 01:01."
  EXPECT_NE(shown.find(fmt::format("Theoretical: {}", lapTimeText(theoretical).substr(0, 6))), std::string::npos)
      << shown;
}

TEST(LapLossText, BreaksBetweenWordsOnlyAtEveryWidth) {
  ImGuiHarness imgui(ImVec2(1280.0f, 720.0f));
  const std::string text =
      "LAP LOST at " + lapLossText(LapLoss{.corner = 1, .lapDistance = 412.0f, .offTrackSeconds = 0.49f});
  imgui.frame([&] {
    for (float width = 40.0f; width <= 400.0f; width += 7.0f) {
      const std::string wrapped = wrapAtSpaces(text, width, imguiTextWidth);
      std::string rejoined = wrapped;
      std::ranges::replace(rejoined, '\n', ' ');
      EXPECT_EQ(rejoined, text) << width << ": breaks only where a space was";
      for (const std::string_view number : {"0.49", "412"})
        EXPECT_NE(wrapped.find(number), std::string::npos) << width << ": " << wrapped;
      size_t start = 0;
      for (size_t end = wrapped.find('\n'); end != std::string::npos; end = wrapped.find('\n', start)) {
        const std::string_view line(wrapped.data() + start, end - start);
        EXPECT_TRUE(imguiTextWidth(line) <= width || line.find(' ') == std::string_view::npos)
            << width << ": a line with room to break is too wide: " << line;
        start = end + 1;
      }
    }
  });
}

// Everything each panel can show at once, over screens of the sizes players use, in each view.
class PanelsOnScreen : public LapTimerFixture, public ::testing::WithParamInterface<ImVec2> {
protected:
  struct Shown {
    bool paused = false;
    HudView view = HudView::Cockpit;
  };

  void drawAll(const Shown& shown) {
    bool paused = shown.paused;
    const HudLayout layout = HudLayout::ofMainViewport(shown.view);
    const ScaledText text(layout);
    menu.draw(layout, paused, settings, thirdPerson, nullptr, &ghostShown);
    hud.draw(layout, *laps, car, hotLap);
    if (!paused)
      Hud::drawDemoNotice(layout, "W");
  }

  static std::optional<ScreenRect> rectOf(const char* name) {
    const ImGuiWindow* window = ImGuiHarness::shownWindow(name);
    if (window == nullptr)
      return std::nullopt;
    return ScreenRect{.min = window->Pos,
                      .max = ImVec2(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y)};
  }

  Hud hud;
  PauseMenu menu{std::make_shared<spdlog::logger>("menu")};
  Settings settings;
  bool thirdPerson = false;
  bool ghostShown = true;
  const CarReadout car{.gear = 3,
                       .speedKmh = 288.0f,
                       .rpm = 8700.0f,
                       .engineFailed = true,
                       .downshift = DownshiftOutlook{.gear = 2, .rpm = 12180.0f, .destroysEngine = true}};
  const HotLapReadout hotLap{.liveDelta = -10.25f,
                             .sectors = {SectorReadout{.time = 30.0f, .delta = -0.1f},
                                         SectorReadout{.time = 31.0f, .delta = 10.2f, .fromLastLap = true},
                                         SectorReadout{}},
                             .lapLoss = LapLoss{.corner = 3, .lapDistance = 812.0f, .offTrackSeconds = 0.49f}};
};

std::string describe(const char* name, const std::optional<ScreenRect>& rect) {
  if (!rect)
    return std::string(name) + " not shown";
  return std::string(name) + " (" + std::to_string(rect->min.x) + ", " + std::to_string(rect->min.y) + ")-(" +
         std::to_string(rect->max.x) + ", " + std::to_string(rect->max.y) + ")";
}

TEST_P(PanelsOnScreen, NoPanelCoversAnotherOrTheCar) {
  const ImVec2 size = GetParam();
  ImGuiHarness imgui(size);
  std::ofstream(laps->getHighscorePath()) << "81.624\n";
  laps->loadHighscore();
  // The banners stay up while the lap timer is not stepped; the stopped clock offers the reset.
  allBannersUp(*laps);
  laps->toggleTimer();

  for (const HudView view : {HudView::Cockpit, HudView::Chase, HudView::Free}) {
    for (const bool paused : {false, true}) {
      const Shown shown{.paused = paused, .view = view};
      const auto draw = [&] { drawAll(shown); };
      imgui.frames(3, draw);
      // The lap panel at its tallest: the record reset asking for its second click.
      const auto reset = imgui.find("Game Timer", "###ResetRecord", draw);
      ASSERT_TRUE(reset);
      imgui.click(*reset, draw);
      imgui.frames(3, draw);
      ASSERT_TRUE(laps->hasBestLap());

      const HudLayout layout = HudLayout::of(ImVec2(0.0f, 0.0f), size, view);
      const char* const panels[] = {"Car Data", "Game Timer", paused ? "PAUSE MENU" : "DemoNotice"};
      const char* const banners[] = {"OffTrackWarning", "InvalidBanner", "EngineFailureBanner", "FinishBanner"};
      std::vector<std::pair<const char*, ScreenRect>> shownPanels;
      for (const char* panel : panels) {
        const auto rect = rectOf(panel);
        ASSERT_TRUE(rect) << panel;
        shownPanels.emplace_back(panel, *rect);
      }
      for (size_t i = 0; i < shownPanels.size(); ++i) {
        const auto& [panel, rect] = shownPanels[i];
        EXPECT_TRUE(layout.screen.contains(rect)) << describe(panel, rect);
        for (size_t j = i + 1; j < shownPanels.size(); ++j)
          EXPECT_FALSE(rect.overlaps(shownPanels[j].second))
              << describe(panel, rect) << " / " << describe(shownPanels[j].first, shownPanels[j].second);
        // The menu stands over the picture while the race is paused; the panels stay off the car.
        if (layout.keepClear && std::string_view(panel) != "PAUSE MENU") {
          EXPECT_FALSE(rect.overlaps(*layout.keepClear)) << describe(panel, rect) << " / the car";
        }
      }
      for (const char* banner : banners) {
        const auto rect = rectOf(banner);
        if (!rect)
          continue;
        for (const auto& [panel, panelRect] : shownPanels) {
          if (std::string_view(panel) != "PAUSE MENU") {
            EXPECT_FALSE(rect->overlaps(panelRect)) << describe(banner, rect) << " / " << describe(panel, panelRect);
          }
        }
      }
      // A fresh reset question for the next round.
      imgui.frames(static_cast<int>(ResetConfirmation::kArmedSeconds * 60.0) + 10, draw);
    }
  }
  EXPECT_TRUE(imgui.stacksBalanced());
}

using TextScale = LapTimerFixture;

// The text grows with the window's height, so a panel keeps its share of the picture.
TEST_F(TextScale, PanelsKeepTheirShareOfTheHeight) {
  std::optional<float> shareAt720;
  for (const ImVec2 size : {ImVec2(1280.0f, 720.0f), ImVec2(800.0f, 600.0f), ImVec2(960.0f, 540.0f),
                            ImVec2(1920.0f, 1080.0f), ImVec2(3840.0f, 2160.0f)}) {
    ImGuiHarness imgui(size);
    Hud hud;
    imgui.frames(3, [&] {
      const HudLayout layout = HudLayout::ofMainViewport(HudView::Cockpit);
      const ScaledText text(layout);
      hud.draw(layout, *laps, CarReadout{});
    });
    const ImGuiWindow* lapPanel = ImGuiHarness::shownWindow("Game Timer");
    ASSERT_NE(lapPanel, nullptr);
    const float share = lapPanel->Size.y / size.y;
    if (!shareAt720)
      shareAt720 = share;
    EXPECT_NEAR(share, *shareAt720, *shareAt720 * 0.05f) << size.x << "x" << size.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelsOnScreen,
                         ::testing::Values(ImVec2(800.0f, 600.0f), ImVec2(960.0f, 540.0f), ImVec2(1280.0f, 720.0f),
                                           ImVec2(1920.0f, 1080.0f), ImVec2(3840.0f, 2160.0f)),
                         sizeName);

} // namespace
} // namespace orvo
