/*
 * Turns the uneven steps of the simulation into a lap sampled at a fixed rate, and looks such a
 * lap up by distance. The recorder needs start, then record for each step, then finish; it keeps
 * the last step so that the moments up to the next can be blended from both.
 */
#include "TelemetryLap.h"

#include <glm/common.hpp>

#include <algorithm>
#include <iterator>

namespace orvo {

TelemetrySample between(const TelemetrySample& a, const TelemetrySample& b, float t) {
  return {.distance = glm::mix(a.distance, b.distance, t),
          .time = glm::mix(a.time, b.time, t),
          .speedKmh = glm::mix(a.speedKmh, b.speedKmh, t),
          .rpm = glm::mix(a.rpm, b.rpm, t),
          .gear = t < 0.5f ? a.gear : b.gear,
          .throttle = glm::mix(a.throttle, b.throttle, t),
          .brake = glm::mix(a.brake, b.brake, t),
          .steering = glm::mix(a.steering, b.steering, t)};
}

TelemetrySample TelemetryLap::at(float distance) const {
  if (samples.empty())
    return {.distance = distance};
  if (distance <= samples.front().distance)
    return samples.front();
  if (distance >= samples.back().distance)
    return samples.back();
  // The first sample at or beyond the distance; the one before it is short of it.
  const auto after = std::ranges::lower_bound(samples, distance, {}, &TelemetrySample::distance);
  // The returns above rule out both ends, so there is a sample before this one.
  const auto before = std::prev(after);
  const float span = after->distance - before->distance;
  return between(*before, *after, span > 0.0f ? (distance - before->distance) / span : 1.0f);
}

void TelemetryRecorder::start(int number, bool autopilot, TelemetrySample atLine) {
  atLine.time = 0.0f;
  lap = TelemetryLap{.number = number, .autopilot = autopilot};
  lap.samples.push_back(atLine);
  last = atLine;
}

void TelemetryRecorder::record(TelemetrySample now) {
  // A car that slid backwards has not undone the distance it drove: the lap stays ordered.
  now.distance = std::max(now.distance, last.distance);
  const float span = now.time - last.time;
  // The sample count gives the next moment, so no rounding error adds up. With one sample held,
  // the last step at 0.04 s and this one at 0.11 s, samples are made for 0.05 s and 0.10 s.
  for (float moment = static_cast<float>(lap.samples.size()) * kInterval; moment <= now.time;
       moment = static_cast<float>(lap.samples.size()) * kInterval) {
    TelemetrySample sample = between(last, now, span > 0.0f ? (moment - last.time) / span : 1.0f);
    sample.time = moment;
    lap.samples.push_back(sample);
  }
  last = now;
  lap.lapTime = lap.samples.back().time;
}

TelemetryLap TelemetryRecorder::finish(TelemetrySample atLine) {
  record(atLine);
  // A lap of 0.12 s has fixed samples at 0, 0.05 and 0.10 s, and the line becomes a fourth.
  if (lap.samples.back().time < last.time)
    lap.samples.push_back(last);
  lap.lapTime = last.time;
  // The samples leave the recorder here, so start must run before the next record.
  return std::move(lap);
}

} // namespace orvo
