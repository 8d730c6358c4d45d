#pragma once

#include "TelemetryLap.h"
#include "game/level/Circuit.h"

#include <vector>

namespace orvo {

// One lap's channels at the comparison's distances.
struct ComparedChannels {
  std::vector<float> speedKmh;
  std::vector<float> throttle;
  std::vector<float> brake;
  std::vector<float> gear;
};

// Two laps side by side at the same distances along the lap, as the plots draw them.
struct LapComparison {
  std::vector<float> distance;
  ComparedChannels lap;
  ComparedChannels reference;
  // The lap's time minus the reference's at each distance: negative where the lap is ahead, and
  // its change from one distance to the next is the time won or lost in between.
  std::vector<float> delta;
};

// Both laps every `spacing` metres from the line to where the shorter of them ends (a lap still
// being driven ends where the car is).
LapComparison compareLaps(const TelemetryLap& lap, const TelemetryLap& reference, float spacing);

// A corner as a lap's distance axis marks it: where it begins and ends, in metres from the line.
struct CornerSpan {
  int number = 0;
  float from = 0.0f;
  float to = 0.0f;
};

// The circuit's numbered corners along a lap from the timing line, in driving order.
std::vector<CornerSpan> cornersAlongLap(const level::Circuit& circuit);

} // namespace orvo
