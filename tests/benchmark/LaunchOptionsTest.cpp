/*
 * Feeds argument lists, without a program name, to parseLaunchOptions and checks what comes back:
 * filled-in options for accepted lines, an error text for refused ones. Accepted lines and their
 * defaults are covered by one test, and refused ones by a parameterized test whose rows pair a
 * command line with a piece of the expected message. Both go through the small parse helper, and
 * no state passes between calls.
 */
#include "game/LaunchOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvo {
namespace {

// Taking the vector by value lets a test write the arguments as a braced list. The list is gone
// when this returns, while the literals behind its views live as long as the program.
std::expected<LaunchOptions, std::string> parse(std::vector<std::string_view> arguments) {
  return parseLaunchOptions(arguments);
}

TEST(LaunchOptions, ReadsTheModesAndTheirSettings) {
  const auto play = parse({});
  // ASSERT stops the test here on a refusal, because reading the value of a std::expected that
  // holds an error is undefined. The streamed error() below is likewise evaluated only when the
  // check has failed.
  ASSERT_TRUE(play);
  EXPECT_EQ(play->mode, LaunchMode::Play);
  // Without --size the width tests false, so "not given" can be told apart from a chosen size.
  EXPECT_FALSE(play->width);

  const auto demo = parse({"--demo", "--size", "800x600"});
  ASSERT_TRUE(demo) << demo.error();
  EXPECT_EQ(demo->mode, LaunchMode::Demo);
  EXPECT_EQ(demo->width, 800u);
  EXPECT_EQ(demo->height, 600u);

  const auto benchmark = parse({"--benchmark", "--laps", "3", "--out", "frames.csv"});
  ASSERT_TRUE(benchmark) << benchmark.error();
  EXPECT_EQ(benchmark->mode, LaunchMode::Benchmark);
  EXPECT_EQ(benchmark->laps, 3);
  EXPECT_EQ(benchmark->frameTimesFile, "frames.csv");
  EXPECT_EQ(parse({"--benchmark"})->laps, 1);
  EXPECT_FALSE(parse({"--benchmark"})->quality) << "config.ini's setting stays";
  EXPECT_EQ(parse({"--benchmark", "--quality", "medium"})->quality, GraphicsQuality::Medium);
  EXPECT_EQ(parse({"--quality", "full"})->quality, GraphicsQuality::Full);
  EXPECT_FALSE(play->verbose);
  EXPECT_TRUE(parse({"--demo", "--verbose"})->verbose);

  // The telemetry goes out in every mode.
  for (const auto mode : {std::string_view(), std::string_view("--demo"), std::string_view("--benchmark")}) {
    std::vector<std::string_view> arguments{"--telemetry-out", "laps.csv"};
    // The empty view stands for plain play. Inserting it would hand the parser an empty argument
    // instead of none.
    if (!mode.empty())
      arguments.insert(arguments.begin(), mode);
    const auto options = parse(arguments);
    ASSERT_TRUE(options) << mode << ": " << options.error();
    EXPECT_EQ(options->telemetryFile, "laps.csv") << mode;
  }
  EXPECT_TRUE(play->telemetryFile.empty());

  // Replays: one opened, or written out as pictures, or the run's last lap kept.
  const auto frames = parse({"--replay", "lap.bin", "--frames-out", "pictures", "--fps", "60", "--size", "1920x1080"});
  ASSERT_TRUE(frames) << frames.error();
  EXPECT_EQ(frames->replayFile, "lap.bin");
  EXPECT_EQ(frames->framesFolder, "pictures");
  EXPECT_EQ(frames->framesPerSecond, 60);
  // Without --fps the pictures come at 30 per second.
  EXPECT_EQ(parse({"--replay", "lap.bin", "--frames-out", "pictures"})->framesPerSecond, 30);
  EXPECT_EQ(parse({"--benchmark", "--replay-out", "last.bin"})->replayOutFile, "last.bin");
  EXPECT_EQ(parse({"--demo", "--replay", "lap.bin"})->replayFile, "lap.bin");

  // "--laps 2" without --benchmark is refused in the table below, so help has to win before that
  // rule is applied.
  EXPECT_EQ(parse({"--laps", "2", "--help"})->mode, LaunchMode::Help) << "help wins over what came before";
  EXPECT_EQ(parse({"--demo", "--version"})->mode, LaunchMode::Version) << "version wins over what came before";
}

struct RejectedCase {
  std::vector<std::string_view> arguments;
  // Searched for anywhere in the message, so the rest of the wording may change.
  std::string namedInError;
};

class RejectedLaunchOptions : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedLaunchOptions, NameWhatIsWrong) {
  const auto options = parse(GetParam().arguments);
  // The mirror of the checks above: error() may be read only when there is no value.
  ASSERT_FALSE(options);
  EXPECT_NE(options.error().find(GetParam().namedInError), std::string::npos) << options.error();
}

// The escaped quotes belong to the searched text: "0" in quotes cannot be matched by a zero inside
// another number. The rows cover missing values, malformed or out-of-range ones (8x8 is well
// formed but refused), and options that need or exclude each other.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedLaunchOptions,
    ::testing::Values(RejectedCase{{"--fast"}, "\"--fast\""}, RejectedCase{{"--benchmark", "--laps"}, "--laps needs"},
                      RejectedCase{{"--benchmark", "--laps", "0"}, "\"0\""},
                      RejectedCase{{"--benchmark", "--laps", "2x"}, "\"2x\""},
                      RejectedCase{{"--benchmark", "--laps", "-1"}, "\"-1\""},
                      RejectedCase{{"--size", "1280"}, "\"1280\""}, RejectedCase{{"--size", "1280x"}, "\"1280x\""},
                      RejectedCase{{"--size", "8x8"}, "\"8x8\""}, RejectedCase{{"--size", "99999x720"}, "\"99999x720\""},
                      RejectedCase{{"--laps", "2"}, "belong to --benchmark"},
                      RejectedCase{{"--demo", "--out", "f.csv"}, "belong to --benchmark"},
                      RejectedCase{{"--demo", "--benchmark"}, "exclude each other"},
                      RejectedCase{{"--demo", "--telemetry-out"}, "--telemetry-out needs"},
                      RejectedCase{{"--telemetry-out", ""}, "--telemetry-out needs a file name"},
                      RejectedCase{{"--benchmark", "--quality", "ultra"}, "\"ultra\""},
                      RejectedCase{{"--quality"}, "--quality needs"},
                      RejectedCase{{"--replay"}, "--replay needs"},
                      RejectedCase{{"--replay-out", ""}, "--replay-out needs a file name"},
                      RejectedCase{{"--frames-out", "pictures"}, "--frames-out writes the pictures of a --replay"},
                      RejectedCase{{"--demo", "--replay", "a.bin", "--frames-out", "p"}, "without --demo"},
                      RejectedCase{{"--replay", "a.bin", "--fps", "30"}, "--fps belongs to --frames-out"},
                      RejectedCase{{"--replay", "a.bin", "--frames-out", "p", "--fps", "0"}, "\"0\""},
                      RejectedCase{{"--replay", "a.bin", "--frames-out", "p", "--fps", "1000"}, "\"1000\""}));

} // namespace
} // namespace orvo
