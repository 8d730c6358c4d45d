#include "DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace orvo {

float DynamicResolution::lowestScaleFor(double windowPixels) {
  if (windowPixels <= kLowestPixels)
    return kHighestScale;
  return static_cast<float>(std::sqrt(kLowestPixels / windowPixels));
}

DynamicResolution::DynamicResolution(double targetMilliseconds, double windowPixels, float startScale)
    : target(targetMilliseconds), lowest(lowestScaleFor(windowPixels)),
      scale(std::clamp(startScale, lowest, kHighestScale)) {
  window.reserve(kWindowFrames);
}

void DynamicResolution::setWindowPixels(double windowPixels) {
  lowest = lowestScaleFor(windowPixels);
  scale = std::clamp(scale, lowest, kHighestScale);
}

void DynamicResolution::hold(float heldScale) {
  // Below the lowest scale too: a held scale is there to look at or measure.
  scale = std::clamp(heldScale, kLowestHeldScale, kHighestScale);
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

  int steps = 0;
  if (median > target)
    steps = median > target * kFarShare ? -kFarSteps : -1;
  else if (median < target * kSettleShare)
    steps = median < target / kFarShare ? kFarSteps : 1;
  // Whole steps from the top, so the scales drawn at are always the same few (and the lowest).
  const float stepped = std::round((kHighestScale - scale) / kStep) - static_cast<float>(steps);
  const float next = std::clamp(kHighestScale - stepped * kStep, lowest, kHighestScale);
  if (next != scale) {
    scale = next;
    framesToSkip = kSettlingFrames;
  }
  return scale;
}

} // namespace orvo
