/*
 * Drives the pause menu through real Dear ImGui frames with simulated clicks and checks four kinds
 * of result: the caller's variables, the rewritten config.ini, the logged lines and the windows on
 * screen. The fixture owns the state the menu changes, and its draw callback passes that state in
 * anew each frame, so a click in one frame shows its effect in the next. Widgets must be drawn
 * before they can be found and clicked, which is why the helpers run frames first. A separate test
 * without the fixture measures the menu against its allotted area at several resolutions and
 * views.
 */
#include "game/hud/PauseMenu.h"

#include "ImGuiHarness.h"
#include "framework/FirstPersonCamera.h"
#include "framework/ImGuiRenderer.h"
#include "game/GameLogger.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace orvo {
namespace {

namespace fs = std::filesystem;
using test::ImGuiHarness;

// Binary mode returns the bytes as they are on disk, so comparisons also cover the line endings.
std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// What the player's config.ini holds before the menu changes anything.
constexpr const char* kPlayerFile = "width=1600\nheight=900\nfullscreen=0\nvolume=80\nquality=auto\n";

// The menu over a 1280 x 720 viewport with its configuration file in a fresh folder, logging
// through the game's own logger into a string as well as the console.
class PauseMenuTest : public ::testing::Test {
protected:
  // The test name and the process id make the folder unique, so tests running in parallel
  // processes don't share a config.ini; removing it first clears what an earlier process with the
  // same id left.
  PauseMenuTest() : imgui(ImVec2(1280.0f, 720.0f)) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::temp_directory_path() / (std::string("orvo-pause-") + info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    config = folder / "config.ini";
    sink = std::make_shared<spdlog::sinks::ostream_sink_st>(log);
    // gameLogger() is shared by the whole process, so this sink stays attached until the
    // destructor takes it out.
    gameLogger()->sinks().push_back(sink);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Settings::load reads it on the next line.
    std::ofstream(config, std::ios::binary) << kPlayerFile;
    settings = Settings::load(config);
    menu = std::make_unique<PauseMenu>(gameLogger());
  }
  // The sink refers to the log member. It has to leave the shared logger here, or later tests
  // would log into a destroyed string stream.
  ~PauseMenuTest() override {
    auto& sinks = gameLogger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    fs::remove_all(folder);
  }

  // Captures only this, so each frame sees the current values of paused and the other flags,
  // including changes a test makes between frames.
  ImGuiHarness::Draw draw() {
    return [this] {
      menu->draw(HudLayout::ofMainViewport(HudView::Cockpit), paused, settings, thirdPersonView, &camera, &ghostShown,
                 &inputsShown, &telemetryOpen);
    };
  }
  // Draws first so that the widget has a settled position, then looks it up by label and clicks
  // that point. A failed ASSERT returns from this helper only; the calling test carries on with
  // its next line.
  void clickWidget(const char* label) {
    imgui.frames(2, draw());
    const auto point = imgui.find("PAUSE MENU", label, draw());
    ASSERT_TRUE(point) << label;
    imgui.click(*point, draw());
  }
  // Opens the view list and picks an entry by its place in the list.
  void chooseView(size_t index) { choose("##CameraView", index, 2); }
  // Opens a drop-down list of `count` entries and picks one by its place in the list.
  void choose(const char* list, size_t index, size_t count) {
    clickWidget(list);
    // The list sizes itself in its first frame and is placed in the next.
    imgui.frames(2, draw());
    // Dear ImGui names the popup of a drop-down list by nesting depth, so the first open list is
    // ##Combo_00 whatever its label.
    ImGuiWindow* popup = ImGuiHarness::shownWindow("##Combo_00");
    ASSERT_NE(popup, nullptr) << list << " did not open";
    const auto entries = imgui.widgetsIn("##Combo_00", draw());
    // Fatal on purpose: a shorter list would make entries[index] read out of range.
    ASSERT_EQ(entries.size(), count);
    imgui.click(entries[index].second, draw());
    imgui.frame(draw());
  }

  // Declared first and so destroyed last, after the menu and the rest of the state drawn with it.
  ImGuiHarness imgui;
  fs::path folder;
  fs::path config;
  std::ostringstream log;
  std::shared_ptr<spdlog::sinks::ostream_sink_st> sink;
  std::unique_ptr<PauseMenu> menu;
  bool paused = true;
  // Starts with defaults; the constructor body replaces it with what was loaded from config.ini.
  Settings settings;
  bool thirdPersonView = false;
  bool ghostShown = true;
  bool inputsShown = false;
  bool telemetryOpen = false;
  FirstPersonCamera camera{16.0f / 9.0f, nullptr, 45.0f, 0.01f, 2048.0f};
};

TEST_F(PauseMenuTest, GhostCarBoxSwitchesTheGhostOffAndOn) {
  clickWidget("GHOST CAR");
  EXPECT_FALSE(ghostShown);
  clickWidget("GHOST CAR");
  EXPECT_TRUE(ghostShown);
  EXPECT_NE(log.str().find("Ghost car is now OFF"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("Ghost car is now ON"), std::string::npos) << log.str();
  // Compares the whole file, so any extra key written by the two clicks would fail here too.
  EXPECT_EQ(readFile(config), kPlayerFile) << "the ghost is no saved setting";
}

TEST_F(PauseMenuTest, InputDisplayBoxSwitchesTheBarsAndTelemetryOpensItsPage) {
  clickWidget("INPUT DISPLAY");
  EXPECT_TRUE(inputsShown);
  clickWidget("INPUT DISPLAY");
  EXPECT_FALSE(inputsShown);
  EXPECT_NE(log.str().find("Input display is now ON"), std::string::npos) << log.str();
  EXPECT_FALSE(telemetryOpen);
  clickWidget("TELEMETRY");
  EXPECT_TRUE(telemetryOpen);
  EXPECT_TRUE(paused) << "the page is part of the pause menu";
}

TEST_F(PauseMenuTest, CentredOnTheViewportOnlyWhilePaused) {
  // A window that sizes itself to its content needs a frame to measure it before it can be
  // centred, hence several frames before the position is read.
  imgui.frames(3, draw());
  const ImGuiWindow* window = ImGuiHarness::shownWindow("PAUSE MENU");
  ASSERT_NE(window, nullptr);
  EXPECT_FLOAT_EQ(window->Size.x, 450.0f);
  // The centre is the position plus half the size: 450 wide puts the left edge at 415, and 415 +
  // 225 = 640, half of 1280. Half a pixel of tolerance allows for whole-pixel placement.
  EXPECT_NEAR(window->Pos.x + window->Size.x * 0.5f, 640.0f, 0.5f);
  EXPECT_NEAR(window->Pos.y + window->Size.y * 0.5f, 360.0f, 0.5f);
  EXPECT_GT(window->Size.y, 200.0f);
  EXPECT_TRUE(imgui.stacksBalanced());

  paused = false;
  imgui.frame(draw());
  EXPECT_EQ(ImGuiHarness::shownWindow("PAUSE MENU"), nullptr);
}

TEST_F(PauseMenuTest, ResumeRaceUnpauses) {
  clickWidget("RESUME RACE");
  EXPECT_FALSE(paused);
  // The click changed paused; this further frame is drawn with the new value, and only then must
  // the window be gone.
  imgui.frame(draw());
  EXPECT_EQ(ImGuiHarness::shownWindow("PAUSE MENU"), nullptr);
}

TEST_F(PauseMenuTest, FullscreenToggledTwiceWritesTheFileTwiceAndKeepsTheConfiguredSize) {
  clickWidget("FULLSCREEN MODE");
  EXPECT_TRUE(settings.get().fullscreen);
  // The size stays 1600 x 900 although the viewport is 1280 x 720: the toggle must not store the
  // current window size.
  EXPECT_EQ(readFile(config), "width=1600\nheight=900\nfullscreen=1\nvolume=80\nquality=auto\n");

  clickWidget("FULLSCREEN MODE");
  EXPECT_FALSE(settings.get().fullscreen);
  EXPECT_EQ(readFile(config), kPlayerFile);
  EXPECT_EQ(settings.get().width, 1600);
  EXPECT_EQ(settings.get().height, 900);
  EXPECT_TRUE(imgui.stacksBalanced());
}

TEST_F(PauseMenuTest, VolumeSliderSetsTheVolumeAndSavesItOnceLetGo) {
  clickWidget("VOLUME");
  // Read back rather than fixed, because the value depends on where the click lands on the slider.
  // The file and the log must then agree with this same number.
  const int32_t volume = settings.get().volume;
  EXPECT_LT(volume, 80) << "a click near the slider's left end turns the sound down";
  EXPECT_GE(volume, 0);
  EXPECT_EQ(readFile(config),
            "width=1600\nheight=900\nfullscreen=0\nvolume=" + std::to_string(volume) + "\nquality=auto\n");
  EXPECT_NE(log.str().find("Volume set to " + std::to_string(volume) + " %"), std::string::npos) << log.str();
  EXPECT_TRUE(imgui.stacksBalanced());
}

// The setting is saved and taken by the game on its next frame, without a restart.
TEST_F(PauseMenuTest, GraphicsListSavesTheChosenSettingAndLogsIt) {
  // The list has four entries and index 2 is Medium; index 3, chosen below, is Full. The second
  // choice shows that the list opens again and that the file is rewritten.
  choose("##GraphicsQuality", 2, 4);
  EXPECT_EQ(settings.get().quality, GraphicsQuality::Medium);
  EXPECT_EQ(readFile(config), "width=1600\nheight=900\nfullscreen=0\nvolume=80\nquality=medium\n");
  EXPECT_NE(log.str().find("Graphics quality set to medium"), std::string::npos) << log.str();

  choose("##GraphicsQuality", 3, 4);
  EXPECT_EQ(settings.get().quality, GraphicsQuality::Full);
  EXPECT_EQ(readFile(config), "width=1600\nheight=900\nfullscreen=0\nvolume=80\nquality=full\n");
  EXPECT_TRUE(imgui.stacksBalanced());
}

// The whole menu, with every row the game gives it, in the game's font, fits between the panels of
// every view without a scrollbar (at 800 x 600 it scrolled).
TEST(PauseMenuSize, TheWholeMenuShowsWithoutScrollingOnEveryScreen) {
  const std::string font = std::string(ORVO_RUNTIME_DIR) + "/" + ImGuiRenderer::kFontFile;
  const ImVec2 sizes[] = {{640.0f, 360.0f},   {800.0f, 600.0f},   {1024.0f, 768.0f}, {960.0f, 540.0f},
                          {1280.0f, 720.0f},  {1280.0f, 1024.0f}, {1920.0f, 1080.0f}, {2560.0f, 1440.0f}};
  // Eight sizes times three views give 24 combinations, each with its own harness and menu, so no
  // window size or position carries over. SCOPED_TRACE names the failing combination.
  for (const ImVec2 size : sizes) {
    for (const HudView view : {HudView::Cockpit, HudView::Chase, HudView::Free}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) +
                   " view " + std::to_string(static_cast<int>(view)));
      ImGuiHarness imgui(size, font.c_str(), ImGuiRenderer::kFontPixels);
      ASSERT_TRUE(imgui.isFontLoaded()) << font;
      PauseMenu menu{gameLogger()};
      bool paused = true;
      Settings settings;
      bool thirdPerson = false;
      bool ghostShown = true;
      bool inputsShown = false;
      bool telemetryOpen = false;
      bool controlsOpen = false;
      bool replayOpen = false;
      FirstPersonCamera camera{size.x / size.y, nullptr, 45.0f, 0.01f, 2048.0f};
      const HudLayout layout = HudLayout::of(ImVec2(0.0f, 0.0f), size, view);
      imgui.frames(3, [&] {
        // Named so that it lives until menu.draw has returned; an unnamed temporary would already
        // be destroyed by then.
        const ScaledText text(layout);
        menu.draw(layout, paused, settings, thirdPerson, &camera, &ghostShown, &inputsShown, &telemetryOpen,
                  &controlsOpen, &replayOpen);
      });
      const ImGuiWindow* window = ImGuiHarness::shownWindow("PAUSE MENU");
      ASSERT_NE(window, nullptr);
      EXPECT_FALSE(window->ScrollbarY) << "content " << window->ContentSize.y << " in a window of " << window->Size.y;
      // Checked besides the scrollbar, because a window can overflow and scroll without showing a
      // bar.
      EXPECT_EQ(window->ScrollMax.y, 0.0f);
      const ScreenRect shown{.min = window->Pos,
                             .max = ImVec2(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y)};
      // Dear ImGui places a window on whole pixels.
      const ScreenRect area{.min = {layout.pauseMenuArea.min.x - 1.0f, layout.pauseMenuArea.min.y - 1.0f},
                            .max = {layout.pauseMenuArea.max.x + 1.0f, layout.pauseMenuArea.max.y + 1.0f}};
      EXPECT_TRUE(area.contains(shown))
          << "the menu (" << shown.min.x << ", " << shown.min.y << ")-(" << shown.max.x << ", " << shown.max.y
          << ") covers a panel: its area is (" << layout.pauseMenuArea.min.x << ", " << layout.pauseMenuArea.min.y
          << ")-(" << layout.pauseMenuArea.max.x << ", " << layout.pauseMenuArea.max.y << ")";
    }
  }
}

// Regression: Escape in the open GRAPHICS list closed the whole menu and resumed the race.
TEST_F(PauseMenuTest, EscapeInAnOpenListClosesTheListOnlyAndThenTheMenu) {
  clickWidget("##GraphicsQuality");
  imgui.frames(2, draw());
  ASSERT_NE(ImGuiHarness::shownWindow("##Combo_00"), nullptr) << "the list did not open";

  // Called between frames with only the paused flag, so it has to learn about the open list from
  // Dear ImGui's own state. The first call spends itself on the list; the second finds none and
  // ends the pause.
  PauseMenu::escape(paused);
  imgui.frames(2, draw());
  EXPECT_TRUE(paused);
  EXPECT_EQ(ImGuiHarness::shownWindow("##Combo_00"), nullptr) << "the list is still open";
  EXPECT_NE(ImGuiHarness::shownWindow("PAUSE MENU"), nullptr);
  EXPECT_EQ(settings.get().quality, GraphicsQuality::Auto) << "closing the list picks nothing";

  PauseMenu::escape(paused);
  imgui.frame(draw());
  EXPECT_FALSE(paused);
  EXPECT_EQ(ImGuiHarness::shownWindow("PAUSE MENU"), nullptr);
  EXPECT_TRUE(imgui.stacksBalanced());
}

TEST_F(PauseMenuTest, UnwritableConfigStillRequestsTheChange) {
  // The settings are already loaded, so only saving is affected: opening a file for writing does
  // not create its missing folder. The change must still take effect in memory.
  fs::remove_all(folder);
  clickWidget("FULLSCREEN MODE");
  EXPECT_TRUE(settings.get().fullscreen) << "the window still goes full screen";
  EXPECT_FALSE(fs::exists(config));
}

TEST_F(PauseMenuTest, ChoosingACameraViewSwitchesTheFollowCameraAndLogsIt) {
  imgui.frame(draw());
  EXPECT_FALSE(camera.isThirdPerson());

  // Entry 0 is Third Person and entry 1 First Person. The flag and the camera are checked
  // separately because the menu has to keep both in step.
  chooseView(0);
  EXPECT_TRUE(thirdPersonView);
  EXPECT_TRUE(camera.isThirdPerson());
  EXPECT_NE(log.str().find("Camera view switched to Third Person"), std::string::npos) << log.str();

  chooseView(1);
  EXPECT_FALSE(thirdPersonView);
  EXPECT_FALSE(camera.isThirdPerson());
  EXPECT_NE(log.str().find("Camera view switched to First Person"), std::string::npos) << log.str();
  EXPECT_TRUE(imgui.stacksBalanced());
}

TEST_F(PauseMenuTest, QuitToDesktopPostsAQuitEvent) {
  ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError();
  // Empties the queue so that a quit event posted earlier can't pass for the one from the button.
  SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
  clickWidget("QUIT TO DESKTOP");
  bool quit = false;
  SDL_Event event;
  while (SDL_PollEvent(&event))
    quit = quit || event.type == SDL_EVENT_QUIT;
  // Reached even when clickWidget fails, since its ASSERT leaves only the helper, so the events
  // subsystem is not left running for later tests.
  SDL_Quit();
  EXPECT_TRUE(quit);
  // Quitting is only requested through the event; the menu does not unpause the race.
  EXPECT_TRUE(paused);
}

} // namespace
} // namespace orvo
