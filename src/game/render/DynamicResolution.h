#pragma once

#include <vector>

namespace orvo {

// Chooses the scale the 3-D picture is drawn at (a share of the window's width and height) from
// the measured GPU time of each frame, towards a target time. It looks at windows of frames and
// takes their median, so a single slow frame changes nothing; it steps the scale by a small amount
// and only when a whole window was off target, so the picture never visibly pumps. Within the band
// from kSettleShare of the target up to the target it holds: one step changes the time by less
// than that band is wide, so a steady load settles instead of swinging between two scales.
class DynamicResolution {
public:
  static constexpr float kLowestScale = 0.5f;
  static constexpr float kHighestScale = 1.0f;
  static constexpr float kStep = 0.05f;
  static constexpr int kWindowFrames = 30;
  // Frames after a change whose times may still be those of the old scale.
  static constexpr int kSettlingFrames = 2;
  static constexpr double kSettleShare = 0.75;

  explicit DynamicResolution(double targetMilliseconds, float startScale = kHighestScale);

  // Takes the GPU time of the last frame; returns the scale to draw the next one at.
  float update(double gpuMilliseconds);
  // Keeps drawing at `scale` whatever the time (to look at or measure one scale).
  void hold(float heldScale);
  float getScale() const { return scale; }
  double getTarget() const { return target; }

private:
  double target;
  float scale;
  int framesToSkip = 0;
  bool held = false;
  std::vector<double> window;
};

} // namespace orvo
