#include "game/LaunchSettings.h"

#include "ConfigFileTest.h"

#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo {
namespace {

using LaunchSettingsFile = test::ConfigFileTest;

// A player who keeps the full picture in full screen at their own size, with a key of their own.
constexpr const char* kPlayerFile = "width=1600\nheight=900\nfullscreen=1\nvolume=80\nquality=full\nkey.throttle=Up\n";

// Regression: a run with --size or --quality saved them (and windowed) into config.ini as soon as
// the player changed any other setting on the pause menu.
TEST_F(LaunchSettingsFile, OverridesLastForTheRunAndTheFileKeepsThePlayersValues) {
  struct Case {
    std::vector<std::string_view> arguments;
    // What this run starts with.
    struct {
      int32_t width, height;
      bool fullscreen;
      GraphicsQuality quality;
    } run;
    // One change on the pause menu, and the file after it.
    std::function<void(Settings&)> change;
    const char* saved;
  };
  const Case cases[] = {
      {{"--size", "800x600"},
       {800, 600, false, GraphicsQuality::Full},
       [](Settings& settings) { settings.setVolume(35); },
       "width=1600\nheight=900\nfullscreen=1\nvolume=35\nquality=full\nkey.throttle=Up\n"},
      {{"--quality", "low"},
       {1600, 900, true, GraphicsQuality::Low},
       [](Settings& settings) { settings.setFullscreen(false); },
       "width=1600\nheight=900\nfullscreen=0\nvolume=80\nquality=full\nkey.throttle=Up\n"},
      {{"--demo", "--size", "640x360", "--quality", "medium"},
       {640, 360, false, GraphicsQuality::Medium},
       [](Settings& settings) { settings.setVolume(35); },
       "width=1600\nheight=900\nfullscreen=1\nvolume=35\nquality=full\nkey.throttle=Up\n"},
      // What the player picks on the menu is theirs, overridden or not.
      {{"--size", "800x600", "--quality", "low"},
       {800, 600, false, GraphicsQuality::Low},
       [](Settings& settings) { settings.setQuality(GraphicsQuality::Medium); },
       "width=1600\nheight=900\nfullscreen=1\nvolume=80\nquality=medium\nkey.throttle=Up\n"},
  };
  for (const Case& c : cases) {
    const std::string name = fmt::format("{}", fmt::join(c.arguments, " "));
    write(kPlayerFile);
    const auto options = parseLaunchOptions(c.arguments);
    ASSERT_TRUE(options) << name << ": " << options.error();
    Settings settings = launchSettings(*options, path);
    EXPECT_EQ(read(), kPlayerFile) << name << ": starting writes nothing";
    EXPECT_EQ(settings.get().width, c.run.width) << name;
    EXPECT_EQ(settings.get().height, c.run.height) << name;
    EXPECT_EQ(settings.get().fullscreen, c.run.fullscreen) << name;
    EXPECT_EQ(settings.get().quality, c.run.quality) << name;

    c.change(settings);
    EXPECT_EQ(read(), c.saved) << name;
  }
}

TEST_F(LaunchSettingsFile, AVolumeOnTrialIsSavedOnlyOnceSet) {
  write(kPlayerFile);
  Settings settings = launchSettings(*parseLaunchOptions({}), path);
  settings.previewVolume(10);
  EXPECT_EQ(settings.get().volume, 10);
  EXPECT_EQ(read(), kPlayerFile);
  settings.setVolume(20);
  EXPECT_EQ(read(), "width=1600\nheight=900\nfullscreen=1\nvolume=20\nquality=full\nkey.throttle=Up\n");
}

} // namespace
} // namespace orvo
