#pragma once

#include <vector>

namespace orvo {

// What the car was doing at one moment of a lap.
struct TelemetrySample {
  float distance = 0.0f; // metres along the lap from the line, as the sectors measure it
  float time = 0.0f;     // seconds into the lap
  float speedKmh = 0.0f;
  float rpm = 0.0f;
  int gear = 0;
  float throttle = 0.0f; // 0 released to 1 floored
  float brake = 0.0f;    // 0 released to 1 floored
  float steering = 0.0f; // -1 full right to 1 full left
};

// The moment a fraction t of the way from a to b: every channel in proportion, the gear the one
// engaged at the nearer of the two.
TelemetrySample between(const TelemetrySample& a, const TelemetrySample& b, float t);

// One lap's samples, taken at a fixed rate from the line to the line: sample i is i x interval
// seconds into the lap and the last one is the line again at lapTime. Distances and times never
// decrease from one sample to the next.
struct TelemetryLap {
  // The run's line passes when the lap started (lap 1 starts at the first pass); 0 for a lap read
  // from the record's file.
  int number = 0;
  float lapTime = 0.0f;
  bool autopilot = false;
  std::vector<TelemetrySample> samples;

  float lapDistance() const { return samples.empty() ? 0.0f : samples.back().distance; }
  // The lap where it first reached `distance`, interpolated between the samples around it and held
  // at the ends.
  TelemetrySample at(float distance) const;
};

// Records one lap at a fixed rate from samples taken whenever the simulation stepped: each fixed
// moment between two steps is interpolated between them.
class TelemetryRecorder {
public:
  static constexpr float kInterval = 0.05f;

  // The car at the line; the sample's time is taken as 0.
  void start(int number, bool autopilot, TelemetrySample atLine);
  void record(TelemetrySample now);
  // The lap's last moment, at the line; the lap holds every fixed moment up to it, and it.
  TelemetryLap finish(TelemetrySample atLine);

  // The lap so far, up to its last fixed moment.
  const TelemetryLap& getLap() const { return lap; }

private:
  TelemetryLap lap;
  TelemetrySample last;
};

} // namespace orvo
