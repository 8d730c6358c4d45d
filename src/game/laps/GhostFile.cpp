/*
 * Turns a lap trace into text and back, and passes that text to and from disk. Writing builds the
 * whole text in memory and hands it over in one call. Reading checks the header before it reserves
 * memory or reads a sample, then checks each sample against the one before it. Errors are phrased
 * as fragments, without the file's name, for the caller to build into its own message.
 */
#include "GhostFile.h"

#include "LapTimer.h"
#include "framework/AtomicFile.h"
#include "framework/SaveFile.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <sstream>

namespace orvo {

namespace {

// Beyond these a file describes no lap of this game; reading it would only waste memory.
constexpr float kFarthestCoordinate = 100000.0f; // metres from the origin
constexpr float kShortestInterval = 0.001f;
constexpr float kLongestInterval = 1.0f;
constexpr size_t kMostSamples = 200000;

bool allFinite(std::initializer_list<float> values) {
  for (float value : values)
    if (!std::isfinite(value))
      return false;
  return true;
}

} // namespace

std::filesystem::path ghostFileBeside(const std::filesystem::path& recordFile) {
  return recordFile.parent_path() / "ghost.txt";
}

std::string ghostFileText(const LapTrace& trace) {
  // Nine significant digits are enough for a float to read back as exactly the same value.
  std::string text = fmt::format("{}\n{:.9g} {:.9g}\n{}\n", kGhostFileVersion, trace.lapTime, trace.interval,
                                 trace.samples.size());
  for (const TraceSample& sample : trace.samples) {
    const Pose& pose = sample.pose;
    text += fmt::format("{:.9g} {:.9g} {:.9g} {:.9g} {:.9g} {:.9g} {:.9g} {:.9g}\n", sample.distance, pose.position.x,
                        pose.position.y, pose.position.z, pose.rotation.x, pose.rotation.y, pose.rotation.z,
                        pose.rotation.w);
  }
  return text;
}

std::expected<LapTrace, std::string> parseGhostFile(const std::string& text) {
  std::istringstream in(text);
  std::string version;
  std::getline(in, version);
  if (version != kGhostFileVersion)
    return std::unexpected(fmt::format("the first line is \"{}\", not \"{}\"", version, kGhostFileVersion));

  LapTrace trace;
  size_t count = 0;
  if (!(in >> trace.lapTime >> trace.interval >> count))
    return std::unexpected("the lap's time, sample interval and sample count are not all numbers");
  // This has to come before the division below: a zero interval or a NaN would leave no valid
  // sample count to convert to size_t. NaN needs allFinite because it makes each of these
  // comparisons false.
  if (!allFinite({trace.lapTime, trace.interval}) || trace.lapTime <= 0.0f ||
      trace.lapTime > LapTimer::kLongestPlausibleLap || trace.interval < kShortestInterval ||
      trace.interval > kLongestInterval)
    return std::unexpected(
        fmt::format("a lap of {} s sampled every {} s is not plausible", trace.lapTime, trace.interval));
  // Every fixed moment of the lap, and the line at its end.
  const size_t expected = static_cast<size_t>(trace.lapTime / trace.interval) + 2;
  // A lap of 10.25 s sampled every 0.5 s gives 20 + 2 = 22, and 21 to 23 samples pass, as rounding
  // in the division can shift the result by one. Capping the expected count also bounds the
  // reserve below.
  if (expected > kMostSamples || (count != expected && count != expected + 1 && count + 1 != expected))
    return std::unexpected(
        fmt::format("{} samples do not fit a lap of {} s sampled every {} s", count, trace.lapTime, trace.interval));

  trace.samples.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    TraceSample sample;
    Pose& pose = sample.pose;
    if (!(in >> sample.distance >> pose.position.x >> pose.position.y >> pose.position.z >> pose.rotation.x >>
          pose.rotation.y >> pose.rotation.z >> pose.rotation.w))
      return std::unexpected(in.eof() ? fmt::format("it ends after {} of its {} samples", i, count)
                                      : fmt::format("sample {} holds something other than numbers", i + 1));
    // Starting from 0 refuses a negative first distance. Equal distances pass, so a car standing
    // still is accepted.
    const float previous = trace.samples.empty() ? 0.0f : trace.samples.back().distance;
    if (!allFinite({sample.distance, pose.position.x, pose.position.y, pose.position.z, pose.rotation.x,
                    pose.rotation.y, pose.rotation.z, pose.rotation.w}) ||
        sample.distance < previous || sample.distance > kFarthestCoordinate ||
        glm::length(pose.position) > kFarthestCoordinate || std::abs(glm::length(pose.rotation) - 1.0f) > 0.01f)
      return std::unexpected(fmt::format("sample {} is not a pose along the lap", i + 1));
    trace.samples.push_back(sample);
  }
  std::string rest;
  // Extraction skips white space, so the final newline passes and only further text is refused.
  if (in >> rest)
    return std::unexpected(fmt::format("there is more after its {} samples", count));
  return trace;
}

std::expected<LapTrace, std::string> readGhostFile(const std::filesystem::path& path) {
  const auto text = readSaveFile(path);
  if (!text)
    return std::unexpected(fmt::format("it cannot be read ({})", text.error()));
  // readSaveFile reports a missing file as an empty optional, not as an error; here it becomes
  // one, so the caller gets either a trace or a reason.
  if (!*text)
    return std::unexpected("it is missing");
  return parseGhostFile(**text);
}

std::expected<void, std::string> writeGhostFile(const std::filesystem::path& path, const LapTrace& trace) {
  return writeFileAtomically(path, ghostFileText(trace));
}

} // namespace orvo
