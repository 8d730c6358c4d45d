#pragma once

#include <vulkan/vulkan_core.h>

namespace orvo::rhi {

// The tracked state of an image, from which the next barrier is built.
struct ImageState {
  VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;
  VkAccessFlags2 access = 0;
  VkPipelineStageFlags2 stage = 0;
};

// The state of a swapchain image being drawn into (by a layer or the user-interface pass).
inline constexpr ImageState kColorAttachmentState{VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                                  VK_ACCESS_2_COLOR_ATTACHMENT_READ_BIT |
                                                      VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT,
                                                  VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT};

// A barrier over `range` of `image`, from `current` to `next`, on the one queue family.
VkImageMemoryBarrier2 imageBarrier(VkImage image, const VkImageSubresourceRange& range, const ImageState& current,
                                   const ImageState& next);

// A colour barrier over mip 0, layer 0 of `image`, from `current` to `next`.
VkImageMemoryBarrier2 colorBarrier(VkImage image, const ImageState& current, const ImageState& next);

// Records one image barrier as its own dependency.
void recordBarrier(VkCommandBuffer commandBuffer, const VkImageMemoryBarrier2& barrier);

} // namespace orvo::rhi
