/*
 * Records a lap as evenly timed samples and reads it back by time or by distance. A recorder is
 * started at the line, fed poses with rising lap times, then finished, which moves the trace out,
 * so start must run again before another lap. Lookups rely on the spacing: sample times are
 * computed from the index, except the last, which sits at the lap time.
 */
#include "LapTrace.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace orvo {

namespace {

TraceSample between(const TraceSample& a, const TraceSample& b, float t) {
  return {glm::mix(a.distance, b.distance, t),
          {glm::mix(a.pose.position, b.pose.position, t), glm::slerp(a.pose.rotation, b.pose.rotation, t)}};
}

} // namespace

float LapTrace::sampleTime(size_t index) const {
  return index + 1 == samples.size() ? lapTime : static_cast<float>(index) * interval;
}

Pose LapTrace::poseAt(float time) const {
  if (samples.size() < 2)
    return samples.empty() ? Pose{} : samples.front().pose;
  // The fixed moments come first; the line follows the last of them.
  const size_t lastFixed = samples.size() - 2;
  const float lastFixedTime = sampleTime(lastFixed);
  if (time >= lastFixedTime) {
    const float span = lapTime - lastFixedTime;
    // The span is zero when the lap ends exactly on a fixed moment; the closing sample is then
    // used without dividing.
    const float t = span > 0.0f ? std::clamp((time - lastFixedTime) / span, 0.0f, 1.0f) : 1.0f;
    return between(samples[lastFixed], samples.back(), t).pose;
  }
  const float index = std::max(time / interval, 0.0f);
  const auto before = static_cast<size_t>(index);
  // With an interval of 0.05, time 0.12 gives index 2.4, so 40% of the way from sample 2 to sample
  // 3.
  return between(samples[before], samples[before + 1], index - static_cast<float>(before)).pose;
}

float LapTrace::timeAt(float distance) const {
  if (samples.empty() || distance >= lapDistance())
    return lapTime;
  // Returning here also keeps the search below off the first sample, so std::prev stays valid.
  if (distance <= samples.front().distance)
    return 0.0f;
  // The first sample at or beyond the distance; the one before it is short of it.
  const auto after = std::ranges::lower_bound(samples, distance, {}, &TraceSample::distance);
  const auto index = static_cast<size_t>(std::distance(samples.begin(), after));
  const float span = after->distance - std::prev(after)->distance;
  const float t = span > 0.0f ? (distance - std::prev(after)->distance) / span : 1.0f;
  return glm::mix(sampleTime(index - 1), sampleTime(index), t);
}

LapRecorder::LapRecorder(float interval) {
  trace.interval = interval;
}

void LapRecorder::start(float distance, const Pose& pose) {
  trace = LapTrace{.interval = trace.interval};
  last = {distance, pose};
  lastTime = 0.0f;
  trace.samples.push_back(last);
}

void LapRecorder::record(float lapTime, float distance, const Pose& pose) {
  // A car that slid backwards has not undone the distance it drove: the trace stays ordered.
  const TraceSample now{std::max(distance, last.distance), pose};
  // A slow frame can fill several moments: with three samples at 0.05 spacing, going from 0.14 to
  // 0.21 adds 0.15 and 0.20.
  for (float moment = static_cast<float>(trace.samples.size()) * trace.interval; moment <= lapTime;
       moment = static_cast<float>(trace.samples.size()) * trace.interval) {
    const float span = lapTime - lastTime;
    trace.samples.push_back(between(last, now, span > 0.0f ? (moment - lastTime) / span : 1.0f));
  }
  last = now;
  lastTime = lapTime;
}

LapTrace LapRecorder::finish(float lapTime, float distance, const Pose& pose) {
  record(lapTime, distance, pose);
  trace.lapTime = lapTime;
  // The record call left the finish pose in last.
  trace.samples.push_back(last);
  return std::move(trace);
}

} // namespace orvo
