#pragma once

#include "GpuIdle.h"
#include "Vulkan.h"

#include <cstdint>

namespace orvo::rhi {
class Pipeline;
} // namespace orvo::rhi

namespace orvo {

class Geometry;

// The record of one frame, from beginFrame to endFrame.
struct FrameContext {
  vk::CommandBuffer commandBuffer;
  VkFence inFlightFence = VK_NULL_HANDLE;
  VkSemaphore imageAvailable = VK_NULL_HANDLE;
  VkSemaphore renderFinished = VK_NULL_HANDLE;
  uint32_t frameIndex = 0;
  uint32_t imageIndex = 0;
  // What the command buffer has bound last through Pipeline::bind and Geometry::recordDraw, so that
  // a run of draws with the same pipeline or the same mesh binds it once. Code that binds a pipeline
  // or buffers past those two says so here (the overlay, which binds its own, draws last).
  const rhi::Pipeline* boundPipeline = nullptr;
  const Geometry* boundGeometry = nullptr;
  // Everything earlier frames used is free again: VulkanContext::endFrame waits for the GPU to
  // finish each frame (see rhi::GpuIdle).
  rhi::GpuIdle gpuIdle = rhi::GpuIdle();
  // Commands recorded so far that make the CPU renderer wait for all the work before them (its
  // rasterisers run dry): barriers and timestamps written past the top of the pipe.
  uint32_t drains = 0;
  // A layer's last pass left a rendering instance over the swapchain image open (colour only, in
  // its attachment state) for the overlay to draw into and end.
  bool windowPassOpen = false;

  // Ends the window's rendering instance a layer left open: code that records outside a rendering
  // instance after the layers' passes (a layer above them reading the picture back) calls it first.
  void closeWindowPass() {
    if (!windowPassOpen)
      return;
    commandBuffer.endRendering();
    windowPassOpen = false;
  }
};

} // namespace orvo
