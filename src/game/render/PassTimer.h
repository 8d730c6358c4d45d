#pragma once

#include "framework/rhi/Device.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace orvo {

// GPU time of the race's passes, from timestamp queries. Each frame's results are read at the
// start of the next frame (the frame cycle waits for the GPU between frames, so they are ready)
// and summed, so the means cover every frame in which a pass ran.
class PassTimer {
public:
  enum Pass : uint32_t { Shadow, Main, Terrain, Flare, PassCount };

  explicit PassTimer(std::shared_ptr<rhi::Device> device);

  // Adds the previous frame's results and resets the queries; call outside a rendering instance.
  void startFrame(VkCommandBuffer commandBuffer);
  void begin(VkCommandBuffer commandBuffer, Pass pass) const;
  void end(VkCommandBuffer commandBuffer, Pass pass) const;

  // Mean GPU milliseconds of the pass over the frames that ran it; 0 before any.
  double meanMilliseconds(Pass pass) const;
  uint64_t frames(Pass pass) const { return counts[pass]; }
  // "shadow 1.23 ms, main ..." for a log line.
  std::string summary() const;

private:
  std::shared_ptr<rhi::Device> device;
  vk::UniqueQueryPool pool;
  double nanosecondsPerTick = 1.0;
  bool recorded = false;
  std::array<double, PassCount> sums{};
  std::array<uint64_t, PassCount> counts{};
};

} // namespace orvo
