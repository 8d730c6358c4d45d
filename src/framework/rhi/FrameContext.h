#pragma once

#include "Vulkan.h"

#include <cstdint>

namespace orvo {

// The record of one frame, from beginFrame to endFrame.
struct FrameContext {
  vk::CommandBuffer commandBuffer;
  VkFence inFlightFence = VK_NULL_HANDLE;
  VkSemaphore imageAvailable = VK_NULL_HANDLE;
  VkSemaphore renderFinished = VK_NULL_HANDLE;
  uint32_t frameIndex = 0;
  uint32_t imageIndex = 0;
};

} // namespace orvo
