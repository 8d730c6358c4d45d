#include "ImageState.h"

namespace orvo::rhi {

VkImageMemoryBarrier2 colorBarrier(VkImage image, const ImageState& current, const ImageState& next) {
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
      .subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1},
  };
}

} // namespace orvo::rhi
