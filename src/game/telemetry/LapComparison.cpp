/*
 * Puts two laps on one distance axis and places the circuit's corners on that same axis.
 * compareLaps samples both laps at shared distances, so index i means the same place in each of
 * the result's vectors. cornersAlongLap shifts circuit distances so that they count from the
 * timing line.
 */
#include "LapComparison.h"

#include "game/laps/HotLap.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

void append(ComparedChannels& channels, const TelemetrySample& sample) {
  channels.speedKmh.push_back(sample.speedKmh);
  channels.throttle.push_back(sample.throttle);
  channels.brake.push_back(sample.brake);
  channels.gear.push_back(static_cast<float>(sample.gear));
}

} // namespace

LapComparison compareLaps(const TelemetryLap& lap, const TelemetryLap& reference, float spacing) {
  LapComparison comparison;
  if (lap.samples.empty() || reference.samples.empty() || spacing <= 0.0f)
    return comparison;
  const float end = std::min(lap.lapDistance(), reference.lapDistance());
  // An end of 95 m at a spacing of 10 m gives 10 points, 0 to 90, and the end is added below; an
  // end of 100 m gives 11 and needs no extra one.
  const auto count = static_cast<size_t>(std::floor(end / spacing)) + 1;
  comparison.distance.reserve(count + 1);
  const auto add = [&](float distance) {
    const TelemetrySample mine = lap.at(distance);
    const TelemetrySample theirs = reference.at(distance);
    comparison.distance.push_back(distance);
    append(comparison.lap, mine);
    append(comparison.reference, theirs);
    comparison.delta.push_back(mine.time - theirs.time);
  };
  for (size_t i = 0; i < count; ++i)
    add(static_cast<float>(i) * spacing);
  // The end itself, so a finished lap's last delta is the difference of the lap times.
  if (comparison.distance.back() < end)
    add(end);
  return comparison;
}

std::vector<CornerSpan> cornersAlongLap(const level::Circuit& circuit) {
  const float line = timingLineDistance(circuit);
  const auto fromLine = [&](float distance) {
    // fmod keeps the sign of the difference. With the line at 4800 m on a 5000 m circuit, a corner
    // at 100 m gives -4700, which wraps to 300.
    const float along = std::fmod(distance - line, circuit.length());
    return along < 0.0f ? along + circuit.length() : along;
  };
  std::vector<CornerSpan> spans;
  for (const level::Corner& corner : circuit.corners())
    spans.push_back({corner.number, fromLine(corner.entry), fromLine(corner.exit)});
  std::ranges::sort(spans, {}, &CornerSpan::from);
  return spans;
}

} // namespace orvo
