#pragma once

#include <cstddef>
#include <span>

namespace orvo {

// The distribution of a run of frame times, in milliseconds.
struct FrameStatistics {
  size_t frames = 0;
  double framesPerSecond = 0.0;
  double mean = 0.0;
  double median = 0.0;
  double percentile95 = 0.0;
  double percentile99 = 0.0;
  double worst = 0.0;
};

// Percentiles are nearest-rank: the smallest time that at least that share of the frames reach.
FrameStatistics frameStatistics(std::span<const double> milliseconds);

// Mean of the entries that are not negative (a negative time marks a frame without it); 0 if none.
double meanOfPresent(std::span<const double> milliseconds);

} // namespace orvo
