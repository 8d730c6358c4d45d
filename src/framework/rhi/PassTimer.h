#pragma once

#include "Device.h"
#include "FrameContext.h"
#include "GpuIdle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvo::rhi {

// GPU time of a frame and of its passes, from timestamp queries. The whole frame is always timed:
// a stamp at the top of the pipe as it starts and one after its last command, which the frame
// waits for anyway. A pass's end stamp waits for the pass to finish on the CPU renderer (its
// rasterisers run dry, as at a barrier), so passes are timed only in the frames asked for (one in
// `interval`). Passes are registered by name once; each frame's results are read at the start of
// the next frame, when the GPU has run it, and kept both as that frame's figures and summed, so
// the means cover every frame in which a pass was timed.
class PassTimer {
public:
  static constexpr uint32_t kMaxPasses = 8;
  using Pass = uint32_t;

  explicit PassTimer(std::shared_ptr<Device> device);

  // The pass's slot; a name registered before gets its old slot back.
  Pass addPass(const std::string& name);

  // Times the passes of one frame in `interval` from the next frame on; 0 times none.
  void setPassTimingInterval(uint32_t interval) { passInterval = interval; }
  uint32_t getPassTimingInterval() const { return passInterval; }

  // Takes in the previous frame's results, resets the queries and stamps the frame's start; call
  // first in the frame, outside a rendering instance.
  void startFrame(FrameContext& frame, const GpuIdle& gpuIdle);
  // Stamps the frame's end: call after its last command.
  void finishFrame(FrameContext& frame) const;
  // A pass's start and end, written only while this frame's passes are timed.
  void begin(FrameContext& frame, Pass pass) const;
  void end(FrameContext& frame, Pass pass) const;
  bool timesPassesThisFrame() const { return timingPasses; }

  // GPU milliseconds of the whole last frame read; negative before any.
  double lastFrameTotalMilliseconds() const { return lastTotal; }
  // GPU milliseconds of each pass in the last frame read, negative for a pass that did not run or
  // was not timed.
  const std::vector<double>& lastFrameMilliseconds() const { return lastFrame; }
  // Whether the last frame read had its passes timed.
  bool lastFrameTimedPasses() const { return lastTimed; }
  // Mean GPU milliseconds of the pass over the frames that timed it; 0 before any.
  double meanMilliseconds(Pass pass) const;
  uint64_t frames(Pass pass) const { return counts[pass]; }
  const std::vector<std::string>& passNames() const { return names; }
  // "shadow 1.23 ms (10 frames), main ..." for a log line.
  std::string summary() const;

private:
  static constexpr uint32_t kFrameQueries = 2;
  static constexpr uint32_t kQueryCount = kFrameQueries + kMaxPasses * 2;
  double millisecondsBetween(const uint64_t* start, const uint64_t* stop) const;

  std::shared_ptr<Device> device;
  vk::UniqueQueryPool pool;
  double nanosecondsPerTick = 1.0;
  bool recorded = false;
  uint32_t passInterval = 0;
  uint64_t frameCount = 0;
  bool timingPasses = false;
  bool lastTimed = false;
  double lastTotal = -1.0;
  std::vector<std::string> names;
  std::vector<double> lastFrame;
  std::vector<double> sums;
  std::vector<uint64_t> counts;
};

} // namespace orvo::rhi
