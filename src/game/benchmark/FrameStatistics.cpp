/*
 * Reduces lists of frame times to summary figures: frameStatistics sorts a copy and reads its
 * percentiles by rank, while meanOfPresent averages in place.
 */
#include "FrameStatistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace orvo {

namespace {

double nearestRank(const std::vector<double>& sorted, double share) {
  // Ranks count from 1: for 10 times, a share of 0.95 gives 9.5, rounded up to rank 10, index 9.
  // The list must not be empty, which the caller ensures.
  const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

FrameStatistics frameStatistics(std::span<const double> milliseconds) {
  if (milliseconds.empty())
    return {};
  std::vector<double> sorted(milliseconds.begin(), milliseconds.end());
  std::ranges::sort(sorted);
  const double total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
  return {.frames = sorted.size(),
          .framesPerSecond = total > 0.0 ? 1000.0 * static_cast<double>(sorted.size()) / total : 0.0,
          .mean = total / static_cast<double>(sorted.size()),
          .median = nearestRank(sorted, 0.5),
          .percentile95 = nearestRank(sorted, 0.95),
          .percentile99 = nearestRank(sorted, 0.99),
          .worst = sorted.back()};
}

double meanOfPresent(std::span<const double> milliseconds) {
  double sum = 0.0;
  size_t count = 0;
  for (const double value : milliseconds) {
    if (value < 0.0)
      continue;
    sum += value;
    ++count;
  }
  return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

} // namespace orvo
