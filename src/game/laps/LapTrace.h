#pragma once

#include "game/core/Pose.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace orvo {

// One moment of a recorded lap: how far along the lap the car was, and where.
struct TraceSample {
  float distance = 0.0f;
  Pose pose;
};

// A lap recorded at a fixed rate: sample i is the moment i x interval seconds after the line, and
// the last sample is the line again at lapTime. Distances never decrease from one sample to the next.
struct LapTrace {
  float interval = 0.05f;
  float lapTime = 0.0f;
  std::vector<TraceSample> samples;

  // How far the lap went from the line to the line.
  float lapDistance() const { return samples.empty() ? 0.0f : samples.back().distance; }
  float sampleTime(size_t index) const;

  // Where the car was `time` seconds into the lap (held at the ends).
  Pose poseAt(float time) const;
  // When the car reached `distance`; past the lap's end, the lap time.
  float timeAt(float distance) const;
};

// Records the car's poses of one lap at the trace's fixed rate from poses taken at whatever times
// the frames came: each fixed moment between two frames is interpolated between them.
class LapRecorder {
public:
  explicit LapRecorder(float interval = 0.05f);

  // The car at the line, lap time 0.
  void start(float distance, const Pose& pose);
  void record(float lapTime, float distance, const Pose& pose);
  // The lap's last moment; the trace holds every fixed moment up to it, and it.
  LapTrace finish(float lapTime, float distance, const Pose& pose);

private:
  LapTrace trace;
  float lastTime = 0.0f;
  TraceSample last;
};

} // namespace orvo
