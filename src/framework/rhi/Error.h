#pragma once

#include <vulkan/vulkan_core.h>

#include <string>

namespace orvo::rhi {

// Why a creator of this layer made nothing. Creators return it and never stop the process
// themselves: whether a failure is fatal is the caller's call.
struct Error {
  // What was being made ("Buffer CameraBuffer0", "Swapchain").
  std::string what;
  // The Vulkan or allocator result that failed; VK_SUCCESS when the request itself was refused.
  VkResult result = VK_SUCCESS;
  // The sentence for the log.
  std::string message;
};

} // namespace orvo::rhi
