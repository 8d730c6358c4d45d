/*
 * Turns the command line into a LaunchOptions value or an error text, and builds the usage text.
 * The parser walks the arguments once from left to right, and the helpers check the numbers and
 * the window size. Rules that tie options to each other wait until the walk is over, so the order
 * of the options does not matter to them. The first error ends the parse, and the caller then gets
 * no options at all.
 */
#include "LaunchOptions.h"

#include "framework/GameFolders.h"

#include <fmt/format.h>

#include <charconv>

namespace orvo {

namespace {

// The limits are inclusive, and the error texts print them from here, so changing one also changes
// its message.
constexpr int kMostLaps = 1000;
constexpr int kMostFramesPerSecond = 240;
constexpr uint32_t kSmallestSide = 64;
constexpr uint32_t kLargestSide = 16384;

// Accepts the text only if all of it is one number: "12" gives 12, while "12x", " 12", "+12", an
// empty text and a value too large for T give nothing. With an unsigned T a minus sign is refused
// as well.
template <class T>
std::optional<T> number(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// Splits at the first small x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because
// "720x2" is no number. The options are written only once both sides have passed, so width and
// height are set together or not at all.
std::expected<void, std::string> parseSize(std::string_view text, LaunchOptions& options) {
  const size_t cross = text.find('x');
  const auto width = number<uint32_t>(text.substr(0, cross));
  // The test for a missing x has to come first: npos + 1 wraps round to 0, so "800" would
  // otherwise be read as its own height too.
  const auto height = cross == std::string_view::npos ? std::nullopt : number<uint32_t>(text.substr(cross + 1));
  if (!width || !height || *width < kSmallestSide || *height < kSmallestSide || *width > kLargestSide ||
      *height > kLargestSide)
    return std::unexpected(fmt::format("--size wants WIDTHxHEIGHT in pixels, {} to {} each, not \"{}\"",
                                       kSmallestSide, kLargestSide, text));
  options.width = width;
  options.height = height;
  return {};
}

} // namespace

std::expected<LaunchOptions, std::string> parseLaunchOptions(std::span<const std::string_view> arguments) {
  LaunchOptions options;
  bool lapsGiven = false;
  bool framesPerSecondGiven = false;
  for (size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    // Each option that reads arguments[++index] below must be listed here, because the check that
    // follows is what keeps that read inside the span.
    const bool takesValue =
        argument == "--laps" || argument == "--size" || argument == "--out" || argument == "--telemetry-out" ||
        argument == "--quality" || argument == "--replay" || argument == "--replay-out" ||
        argument == "--frames-out" || argument == "--fps";
    if (takesValue && index + 1 == arguments.size())
      return std::unexpected(fmt::format("{} needs a value", argument));
    // Help and version return at once, so later arguments are not looked at and the rules after
    // the loop do not apply. An error in an earlier argument is still reported first.
    if (argument == "--help" || argument == "-h") {
      options.mode = LaunchMode::Help;
      return options;
    }
    if (argument == "--version") {
      options.mode = LaunchMode::Version;
      return options;
    }
    if (argument == "--verbose") {
      options.verbose = true;
    } else if (argument == "--demo" || argument == "--benchmark") {
      // Any mode already chosen blocks a second choice, so giving the same option twice is refused
      // too.
      if (options.mode != LaunchMode::Play)
        return std::unexpected("--demo and --benchmark exclude each other");
      options.mode = argument == "--demo" ? LaunchMode::Demo : LaunchMode::Benchmark;
    } else if (argument == "--laps") {
      const auto laps = number<int>(arguments[++index]);
      if (!laps || *laps < 1 || *laps > kMostLaps)
        return std::unexpected(fmt::format("--laps wants a whole number from 1 to {}, not \"{}\"", kMostLaps,
                                           arguments[index]));
      options.laps = *laps;
      // Remembered apart from the value, since "--laps 1" equals the default and could not be told
      // from no option.
      lapsGiven = true;
    } else if (argument == "--size") {
      if (auto parsed = parseSize(arguments[++index], options); !parsed)
        return std::unexpected(parsed.error());
    } else if (argument == "--out") {
      options.frameTimesFile = arguments[++index];
      // An empty path stands for "not given" in LaunchOptions, so an empty name is refused here
      // rather than silently ignored. The other path options do the same.
      if (options.frameTimesFile.empty())
        return std::unexpected("--out needs a file name");
    } else if (argument == "--telemetry-out") {
      options.telemetryFile = arguments[++index];
      if (options.telemetryFile.empty())
        return std::unexpected("--telemetry-out needs a file name");
    } else if (argument == "--replay" || argument == "--replay-out" || argument == "--frames-out") {
      // The three options differ only in the field they fill, so a reference picks the field and
      // the rest is shared.
      std::filesystem::path& file = argument == "--replay"       ? options.replayFile
                                    : argument == "--replay-out" ? options.replayOutFile
                                                                 : options.framesFolder;
      file = arguments[++index];
      if (file.empty())
        return std::unexpected(fmt::format("{} needs a file name", argument));
    } else if (argument == "--fps") {
      const auto rate = number<int>(arguments[++index]);
      if (!rate || *rate < 1 || *rate > kMostFramesPerSecond)
        return std::unexpected(fmt::format("--fps wants a whole number from 1 to {}, not \"{}\"",
                                           kMostFramesPerSecond, arguments[index]));
      options.framesPerSecond = *rate;
      framesPerSecondGiven = true;
    } else if (argument == "--quality") {
      options.quality = parseQuality(arguments[++index]);
      if (!options.quality)
        return std::unexpected(
            fmt::format("--quality wants auto, low, medium or full, not \"{}\"", arguments[index]));
    } else {
      return std::unexpected(fmt::format("unknown argument \"{}\"", argument));
    }
  }
  // Checked after the loop, so "--laps 3 --benchmark" is as good as the other order.
  if ((lapsGiven || !options.frameTimesFile.empty()) && options.mode != LaunchMode::Benchmark)
    return std::unexpected("--laps and --out belong to --benchmark");
  // A replay may be combined with the other modes, but exporting its pictures needs both a replay
  // and plain play mode.
  if (!options.framesFolder.empty() && (options.replayFile.empty() || options.mode != LaunchMode::Play))
    return std::unexpected("--frames-out writes the pictures of a --replay FILE, without --demo or --benchmark");
  if (framesPerSecondGiven && options.framesFolder.empty())
    return std::unexpected("--fps belongs to --frames-out");
  return options;
}

// The defaults of 1 lap and 30 pictures a second are written out by hand here and must follow
// LaunchOptions; the rule about the game's folders is appended after a blank line.
std::string launchUsage() {
  return "usage: orvo [--demo | --benchmark [--laps N] [--out FILE]] [--size WIDTHxHEIGHT]\n"
         "            [--telemetry-out FILE] [--replay FILE [--frames-out DIR [--fps N]]]\n"
         "            [--replay-out FILE] [--quality auto|low|medium|full] [--verbose]\n"
         "       orvo --help | --version\n"
         "  (no option)   race against the clock\n"
         "  --demo        the autopilot drives; any key or pad button hands the car to you\n"
         "  --benchmark   the autopilot drives N laps (default 1), then the game quits and prints\n"
         "                where the time went; --out writes every frame's times as CSV\n"
         "  --size        the window's size in pixels, in a window rather than full screen\n"
         "  --telemetry-out  writes the laps of the run as CSV when the game quits\n"
         "  --replay      opens a saved replay at start-up\n"
         "  --frames-out  writes that replay as numbered PNG pictures into DIR, N a second of the\n"
         "                lap (default 30), at the window's --size, then quits\n"
         "  --replay-out  writes the replay of the run's last complete lap when the game quits\n"
         "  --quality     the graphics setting for this run instead of config.ini's\n"
         "  --verbose     the log shows its debug lines too\n"
         "  --version     the version and the commit the game was built from\n"
         "\n" +
         gameFoldersRule();
}

} // namespace orvo
