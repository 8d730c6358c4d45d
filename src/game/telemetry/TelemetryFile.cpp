/*
 * Stores one lap as text and reads it back with strict checks. The text is a version line, then
 * the lap time and sample count, then one line of eight numbers per sample. Writing and parsing
 * must agree on that order, and a change to it calls for a new version line. Parsing stops at the
 * first problem and returns a message instead of a partial lap.
 */
#include "TelemetryFile.h"

#include "framework/AtomicFile.h"
#include "game/car/Gearbox.h"
#include "game/laps/LapTimer.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace orvo {

namespace {

// Beyond these a file describes no lap of this car; reading it would only waste memory.
constexpr float kLongestLap = 100000.0f; // metres
constexpr float kFastestKmh = 1000.0f;
constexpr float kFastestRpm = 100000.0f;
constexpr size_t kMostSamples = 200000;

bool plausible(const TelemetrySample& sample, const TelemetrySample& previous, float lapTime) {
  const float values[] = {sample.distance, sample.time,  sample.speedKmh, sample.rpm,
                          sample.throttle, sample.brake, sample.steering};
  for (float value : values)
    if (!std::isfinite(value))
      return false;
  // Distance and time may stand still but not run backwards: a stationary car gives several
  // samples at one distance. Requiring time to stay within the lap time also bounds each sample
  // before the last one is checked for equality.
  return sample.distance >= previous.distance && sample.distance <= kLongestLap && sample.time >= previous.time &&
         sample.time <= lapTime && sample.speedKmh >= 0.0f && sample.speedKmh <= kFastestKmh && sample.rpm >= 0.0f &&
         sample.rpm <= kFastestRpm && sample.gear >= 0 && sample.gear <= Gearbox::kTopGear && sample.throttle >= 0.0f &&
         sample.throttle <= 1.0f && sample.brake >= 0.0f && sample.brake <= 1.0f && std::abs(sample.steering) <= 1.0f;
}

} // namespace

std::filesystem::path telemetryFileBeside(const std::filesystem::path& recordFile) {
  // A record at saves/record.txt gives saves/telemetry.txt; a bare file name gives a path relative
  // to the working directory.
  return recordFile.parent_path() / "telemetry.txt";
}

std::string telemetryFileText(const TelemetryLap& lap) {
  // Nine significant digits bring a float back exactly, which the exact comparison of the last
  // sample's time in parseTelemetryFile relies on.
  std::string text = fmt::format("{}\n{:.9g} {}\n", kTelemetryFileVersion, lap.lapTime, lap.samples.size());
  for (const TelemetrySample& s : lap.samples)
    text += fmt::format("{:.9g} {:.9g} {:.9g} {:.9g} {} {:.9g} {:.9g} {:.9g}\n", s.distance, s.time, s.speedKmh, s.rpm,
                        s.gear, s.throttle, s.brake, s.steering);
  return text;
}

std::expected<TelemetryLap, std::string> parseTelemetryFile(const std::string& text) {
  std::istringstream in(text);
  std::string version;
  // The version is read as a whole line so it may contain spaces. What follows is split at
  // whitespace, so line breaks carry no meaning there.
  std::getline(in, version);
  if (version != kTelemetryFileVersion)
    return std::unexpected(fmt::format("the first line is \"{}\", not \"{}\"", version, kTelemetryFileVersion));

  TelemetryLap lap;
  size_t count = 0;
  if (!(in >> lap.lapTime >> count))
    return std::unexpected("the lap's time and sample count are not both numbers");
  if (!std::isfinite(lap.lapTime) || lap.lapTime <= 0.0f || lap.lapTime > LapTimer::kLongestPlausibleLap)
    return std::unexpected(fmt::format("a lap of {} s is not plausible", lap.lapTime));
  // Every fixed moment of the lap, and the line at its end unless that fell on one of them.
  const auto expected = static_cast<size_t>(lap.lapTime / TelemetryRecorder::kInterval) + 1;
  // A lap has at least the line at its end, however short.
  if (expected > kMostSamples || count == 0 || count + 1 < expected || count > expected + 1)
    return std::unexpected(fmt::format("{} samples do not fit a lap of {} s", count, lap.lapTime));

  // The count has been checked by now, so a damaged header cannot ask for a huge allocation: it is
  // at most kMostSamples + 1. If 801 samples are expected, 800 to 802 pass.
  lap.samples.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    TelemetrySample s;
    // End of input tells a cut-off file from a garbled one: a file promising 800 samples but
    // holding 500 is reported as ending after 500.
    if (!(in >> s.distance >> s.time >> s.speedKmh >> s.rpm >> s.gear >> s.throttle >> s.brake >> s.steering))
      return std::unexpected(in.eof() ? fmt::format("it ends after {} of its {} samples", i, count)
                                      : fmt::format("sample {} holds something other than numbers", i + 1));
    // Each sample is checked against the one before it, the first against a default one, so order
    // holds along the whole lap.
    if (!plausible(s, lap.samples.empty() ? TelemetrySample{} : lap.samples.back(), lap.lapTime))
      return std::unexpected(fmt::format("sample {} is not a moment of the lap", i + 1));
    lap.samples.push_back(s);
  }
  if (lap.samples.back().time != lap.lapTime)
    return std::unexpected(fmt::format("its last sample is not the line at {} s", lap.lapTime));
  std::string rest;
  // Extraction skips whitespace, so the final line break passes and any further text is rejected.
  if (in >> rest)
    return std::unexpected(fmt::format("there is more after its {} samples", count));
  return lap;
}

std::expected<TelemetryLap, std::string> readTelemetryFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return std::unexpected("it cannot be opened");
  std::ostringstream text;
  text << file.rdbuf();
  return parseTelemetryFile(text.str());
}

std::expected<void, std::string> writeTelemetryFile(const std::filesystem::path& path, const TelemetryLap& lap) {
  return writeFileAtomically(path, telemetryFileText(lap));
}

} // namespace orvo
