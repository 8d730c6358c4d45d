#pragma once

#include <vulkan/vulkan_core.h>

namespace orvo::rhi {

// The tracked state of an image, from which the next barrier is built.
struct ImageState {
  VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;
  VkAccessFlags2 access = 0;
  VkPipelineStageFlags2 stage = 0;
};

// A colour barrier over mip 0, layer 0 of `image`, from `current` to `next`.
VkImageMemoryBarrier2 colorBarrier(VkImage image, const ImageState& current, const ImageState& next);

} // namespace orvo::rhi
