#pragma once

#include <vulkan/vulkan_core.h>

namespace orvo::rhi {

// The tracked state of an image, from which the next barrier is built.
struct ImageState {
  VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;
  VkAccessFlags2 access = 0;
  VkPipelineStageFlags2 stage = 0;
};

// Whether a layout change keeps what the image holds. Discard spares the change from keeping
// contents that the next use overwrites whole (a pass that clears it, a copy over all of it).
enum class Contents { Keep, Discard };

// The state of a swapchain image being drawn into (by a layer or the user-interface pass).
inline constexpr ImageState kColorAttachmentState{VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                                  VK_ACCESS_2_COLOR_ATTACHMENT_READ_BIT |
                                                      VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT,
                                                  VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT};

// A depth image being drawn into: tested and written by the fragment tests.
inline constexpr ImageState kDepthAttachmentState{VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
                                                  VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_READ_BIT |
                                                      VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                                                  VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT |
                                                      VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT};

// An image the fragment shaders sample (a picture to scale up, a shadow map).
inline constexpr ImageState kFragmentSampledState{VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                                  VK_ACCESS_2_SHADER_SAMPLED_READ_BIT,
                                                  VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT};

// A barrier over `range` of `image`, from `current` to `next`, on the one queue family.
VkImageMemoryBarrier2 imageBarrier(VkImage image, const VkImageSubresourceRange& range, const ImageState& current,
                                   const ImageState& next);

// A colour barrier over mip 0, layer 0 of `image`, from `current` to `next`.
VkImageMemoryBarrier2 colorBarrier(VkImage image, const ImageState& current, const ImageState& next);

// Records one image barrier as its own dependency.
void recordBarrier(VkCommandBuffer commandBuffer, const VkImageMemoryBarrier2& barrier);

} // namespace orvo::rhi
