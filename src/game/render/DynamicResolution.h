#pragma once

#include <vector>

namespace orvo {

// Chooses the scale the 3-D picture is drawn at (a share of the window's width and height) from
// the measured GPU time of each frame, towards a target time. It looks at windows of frames and
// takes their median, so a single slow frame changes nothing; it steps the scale only when a whole
// window was off target, by one small step near the target (so the picture never visibly pumps)
// and by kFarSteps of them while the time is far off (so a cold start settles in seconds). Within
// the band from kSettleShare of the target up to the target it holds: one small step changes the
// time by less than that band is wide, so a steady load settles instead of swinging between two
// scales. The lowest scale is a number of pixels, not a share of the window: a large window at
// its lowest costs what a small one does. A run starts there, the one scale known to be affordable
// wherever the picture can be afforded at all, and climbs while there is time to spare.
class DynamicResolution {
public:
  static constexpr float kHighestScale = 1.0f;
  // The least a held scale may be (hold).
  static constexpr float kLowestHeldScale = 0.1f;
  // The fewest pixels the picture is drawn with: 640 x 360.
  static constexpr double kLowestPixels = 640.0 * 360.0;
  static constexpr float kStep = 0.05f;
  // A window's median beyond kFarShare of the target (or below the target over it) moves the
  // scale by this many steps.
  static constexpr int kFarSteps = 3;
  static constexpr double kFarShare = 1.5;
  static constexpr int kWindowFrames = 30;
  // Frames after a change whose times may still be those of the old scale.
  static constexpr int kSettlingFrames = 2;
  static constexpr double kSettleShare = 0.75;

  // The lowest scale for a window of this many pixels (never above the whole window).
  static float lowestScaleFor(double windowPixels);

  // Starts at the lowest scale for the window, or at `startScale` where given.
  DynamicResolution(double targetMilliseconds, double windowPixels, float startScale = 0.0f);

  // Takes the GPU time of the last frame; returns the scale to draw the next one at.
  float update(double gpuMilliseconds);
  // The window changed size: its lowest scale follows, and the scale stays within it.
  void setWindowPixels(double windowPixels);
  // Keeps drawing at `scale` whatever the time (to look at or measure one scale), even below the
  // lowest scale the window would go to by itself.
  void hold(float heldScale);
  float getScale() const { return scale; }
  float getLowestScale() const { return lowest; }
  double getTarget() const { return target; }

private:
  double target;
  float lowest;
  float scale;
  int framesToSkip = 0;
  bool held = false;
  std::vector<double> window;
};

} // namespace orvo
