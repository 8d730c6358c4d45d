#include "DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace orvo {

DynamicResolution::DynamicResolution(double targetMilliseconds, float startScale)
    : target(targetMilliseconds), scale(std::clamp(startScale, kLowestScale, kHighestScale)) {
  window.reserve(kWindowFrames);
}

void DynamicResolution::hold(float heldScale) {
  scale = std::clamp(heldScale, kLowestScale, kHighestScale);
  held = true;
}

float DynamicResolution::update(double gpuMilliseconds) {
  if (held)
    return scale;
  if (framesToSkip > 0) {
    --framesToSkip;
    return scale;
  }
  window.push_back(gpuMilliseconds);
  if (window.size() < static_cast<size_t>(kWindowFrames))
    return scale;
  std::ranges::nth_element(window, window.begin() + kWindowFrames / 2);
  const double median = window[kWindowFrames / 2];
  window.clear();

  float next = scale;
  if (median > target)
    next = scale - kStep;
  else if (median < target * kSettleShare)
    next = scale + kStep;
  // Whole steps from the top, so the scales drawn at are always the same few.
  next = std::clamp(kHighestScale - std::round((kHighestScale - next) / kStep) * kStep, kLowestScale, kHighestScale);
  if (next != scale) {
    scale = next;
    framesToSkip = kSettlingFrames;
  }
  return scale;
}

} // namespace orvo
