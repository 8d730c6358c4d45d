/*
 * Turns a pair of image states into a Vulkan barrier and records it. Nothing here updates a
 * tracked state; that is left to the caller.
 */
#include "ImageState.h"

namespace orvo::rhi {

VkImageMemoryBarrier2 imageBarrier(VkImage image, const VkImageSubresourceRange& range, const ImageState& current,
                                   const ImageState& next) {
  // The current state fills the source half, what to wait for, and the next state the destination
  // half, what must wait. Equal queue family indices mean that no ownership transfer takes place.
  return VkImageMemoryBarrier2{
      .sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2,
      .pNext = nullptr,
      .srcStageMask = current.stage,
      .srcAccessMask = current.access,
      .dstStageMask = next.stage,
      .dstAccessMask = next.access,
      .oldLayout = current.layout,
      .newLayout = next.layout,
      .srcQueueFamilyIndex = 0,
      .dstQueueFamilyIndex = 0,
      .image = image,
      .subresourceRange = range,
  };
}

VkImageMemoryBarrier2 colorBarrier(VkImage image, const ImageState& current, const ImageState& next) {
  return imageBarrier(image, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}, current, next);
}

void recordBarrier(VkCommandBuffer commandBuffer, const VkImageMemoryBarrier2& barrier) {
  const VkDependencyInfo dependency{
      .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO, .imageMemoryBarrierCount = 1, .pImageMemoryBarriers = &barrier};
  vkCmdPipelineBarrier2(commandBuffer, &dependency);
}

} // namespace orvo::rhi
