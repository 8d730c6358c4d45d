#pragma once

#include "Device.h"
#include "GpuIdle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvo::rhi {

// GPU time of a frame's passes, from timestamp queries. Passes are registered by name once; each
// frame's results are read at the start of the next frame, when the GPU has run it, and kept both
// as that frame's figures and summed, so the means cover every frame in which a pass ran.
class PassTimer {
public:
  static constexpr uint32_t kMaxPasses = 8;
  using Pass = uint32_t;

  explicit PassTimer(std::shared_ptr<Device> device);

  // The pass's slot; a name registered before gets its old slot back.
  Pass addPass(const std::string& name);

  // Takes in the previous frame's results and resets the queries; call outside a rendering instance.
  void startFrame(VkCommandBuffer commandBuffer, const GpuIdle& gpuIdle);
  void begin(VkCommandBuffer commandBuffer, Pass pass) const;
  void end(VkCommandBuffer commandBuffer, Pass pass) const;

  // GPU milliseconds of each pass in the last frame read, negative for a pass that did not run.
  const std::vector<double>& lastFrameMilliseconds() const { return lastFrame; }
  // Mean GPU milliseconds of the pass over the frames that ran it; 0 before any.
  double meanMilliseconds(Pass pass) const;
  uint64_t frames(Pass pass) const { return counts[pass]; }
  const std::vector<std::string>& passNames() const { return names; }
  // "shadow 1.23 ms (10 frames), main ..." for a log line.
  std::string summary() const;

private:
  std::shared_ptr<Device> device;
  vk::UniqueQueryPool pool;
  double nanosecondsPerTick = 1.0;
  bool recorded = false;
  std::vector<std::string> names;
  std::vector<double> lastFrame;
  std::vector<double> sums;
  std::vector<uint64_t> counts;
};

} // namespace orvo::rhi
