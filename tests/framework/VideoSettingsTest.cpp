#include "framework/VideoSettings.h"

#include "ConfigFileTest.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace orvo {
namespace {

using VideoSettingsFile = test::ConfigFileTest;

TEST_F(VideoSettingsFile, MissingFileIsCreatedWithTheDefaults) {
  VideoSettings settings;
  settings.load(path);
  EXPECT_EQ(settings.width, 1920);
  EXPECT_EQ(settings.height, 1080);
  EXPECT_FALSE(settings.fullscreen);
  EXPECT_EQ(settings.volume, 80);
  EXPECT_EQ(settings.quality, GraphicsQuality::Auto);
  EXPECT_EQ(read(), "width=1920\nheight=1080\nfullscreen=0\nvolume=80\nquality=auto\n");
}

TEST_F(VideoSettingsFile, ReadsEachLineAsWritten) {
  struct Case {
    const char* text;
    int32_t width, height;
    bool fullscreen;
  };
  const Case cases[] = {
      {"width=1280\nheight=720\nfullscreen=1\n", 1280, 720, true},
      {"fullscreen=1\r\nheight=720\r\nwidth=1280\r\n", 1280, 720, true},  // any order, CRLF endings
      {"fullscreen=yes\n", 1920, 1080, false},
      {"fullscreen=01\n", 1920, 1080, false},
      {"fullscreen= 1\n", 1920, 1080, false},
      {"fullscreen=1 \n", 1920, 1080, false},
      {"fullscreen=0\n", 1920, 1080, false},
      {"width = 1280\n", 1920, 1080, false},   // blanks around "=" make another key
      {"Width=1280\n", 1920, 1080, false},     // keys are case-sensitive
      {"width=1280 \n", 1280, 1080, false},    // trailing blank ends the number
      {"width=1280px\n", 1280, 1080, false},   // so does any other character
      {"width= 1280\n", 1280, 1080, false},    // leading blanks are skipped
      {"width=+1280\n", 1280, 1080, false},
      {"width=1024\nwidth=800\n", 800, 1080, false},  // the last one wins
      {"width=\nheight\n#width=5\n;height=5\n\n", 1920, 1080, false},
      {"width=abc\nheight=99999999999\n", 1920, 1080, false},  // no digits / beyond 32 bits
      {"width=-5\nheight=0\n", 1920, 1080, false},             // not positive
      {"height=720=1\n", 1920, 720, false},                    // split at the first "="
  };
  for (const auto& c : cases) {
    write(c.text);
    VideoSettings settings;
    settings.load(path);
    EXPECT_EQ(settings.width, c.width) << c.text;
    EXPECT_EQ(settings.height, c.height) << c.text;
    EXPECT_EQ(settings.fullscreen, c.fullscreen) << c.text;
  }
}

// The file is shared with the controls: a line the video settings do not own stays where it was.
TEST_F(VideoSettingsFile, SaveWritesEverySettingKeepsOtherLinesAndRoundTrips) {
  write("key.throttle=Up\nwidth=1\nheight=2\nfullscreen=0\nextra=stuff\nwidth=3\n");
  const VideoSettings saved{
      .width = 2560, .height = 1440, .fullscreen = true, .volume = 35, .quality = GraphicsQuality::Medium};
  saved.save(path);
  EXPECT_EQ(read(), "key.throttle=Up\nwidth=2560\nheight=1440\nfullscreen=1\nvolume=35\nquality=medium\nextra=stuff\n");

  VideoSettings loaded;
  loaded.load(path);
  EXPECT_EQ(loaded.width, 2560);
  EXPECT_EQ(loaded.height, 1440);
  EXPECT_TRUE(loaded.fullscreen);
  EXPECT_EQ(loaded.volume, 35);
  EXPECT_EQ(loaded.quality, GraphicsQuality::Medium);
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), std::filesystem::directory_iterator()), 1);
}

TEST_F(VideoSettingsFile, VolumeFromZeroToOneHundredElseWarnsNamingTheFileAndKeepsTheDefault) {
  struct Case {
    const char* text;
    int32_t volume;
    bool warned;
  };
  const Case cases[] = {
      {"volume=0\n", 0, false},
      {"volume=100\n", 100, false},
      {"volume= +35\n", 35, false},
      {"volume=50%\n", 50, false}, // read like a size: the number ends at the first non-digit
      {"volume=\n", 80, false},
      {"volume=101\n", 80, true},
      {"volume=-1\n", 80, true},
      {"volume=loud\n", 80, true},
      {"volume=20\nvolume=abc\n", 20, true},
  };
  for (const auto& c : cases) {
    write(c.text);
    std::ostringstream log;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(log);
    spdlog::default_logger()->sinks().push_back(sink);
    VideoSettings settings;
    settings.load(path);
    std::erase(spdlog::default_logger()->sinks(), sink);
    EXPECT_EQ(settings.volume, c.volume) << c.text;
    EXPECT_EQ(log.str().find(path.string() + ": ignoring volume=") != std::string::npos, c.warned)
        << c.text << log.str();
  }
}

// A quality the file does not name warns, naming the file, and means auto; a named one is taken.
TEST_F(VideoSettingsFile, QualityIsOneOfFourNamesAndAnythingElseWarnsAndMeansAuto) {
  struct Case {
    const char* text;
    GraphicsQuality quality;
    bool warns;
  };
  const Case cases[] = {
      {"quality=low\n", GraphicsQuality::Low, false},
      {"quality=medium\n", GraphicsQuality::Medium, false},
      {"quality=full\r\n", GraphicsQuality::Full, false},
      {"quality=auto\n", GraphicsQuality::Auto, false},
      {"quality=full\nquality=low\n", GraphicsQuality::Low, false}, // the last one wins
      {"quality=Full\n", GraphicsQuality::Auto, true},                // names are case-sensitive
      {"quality=ultra\n", GraphicsQuality::Auto, true},
      {"quality=\n", GraphicsQuality::Auto, true},
      {"quality=low\nquality=high\n", GraphicsQuality::Auto, true},
      {"width=1280\n", GraphicsQuality::Auto, true}, // a file from before the setting existed
  };
  std::ostringstream log;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
  spdlog::default_logger()->sinks().push_back(sink);
  for (const auto& c : cases) {
    log.str("");
    write(c.text);
    VideoSettings settings{.quality = GraphicsQuality::Full};
    settings.load(path);
    EXPECT_EQ(settings.quality, c.quality) << c.text;
    EXPECT_EQ(log.str().find(path.string()) != std::string::npos, c.warns) << c.text << log.str();
  }
  spdlog::default_logger()->sinks().pop_back();
}

TEST_F(VideoSettingsFile, UnwritableFolderLeavesNothingBehind) {
  const auto missingFolder = directory / "no-such-folder" / "config.ini";
  VideoSettings settings;
  settings.load(missingFolder);
  EXPECT_EQ(settings.width, 1920);
  EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

} // namespace
} // namespace orvo
