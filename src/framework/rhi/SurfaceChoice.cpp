/*
 * Picks a swapchain's format, present mode, extent and image count from what a surface reports,
 * making no Vulkan calls; an empty list of formats or present modes comes back as an error text.
 */
#include "SurfaceChoice.h"

#include <algorithm>

namespace orvo::rhi {

std::expected<VkSurfaceFormatKHR, std::string> chooseSurfaceFormat(const std::vector<VkSurfaceFormatKHR>& formats) {
  if (formats.empty())
    return std::unexpected("The specified Surface supports no surface formats");
  const auto preferred = std::ranges::find_if(formats, [](const VkSurfaceFormatKHR& f) {
    return f.format == VK_FORMAT_B8G8R8A8_UNORM && f.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
  });
  return preferred != formats.end() ? *preferred : formats.front();
}

std::expected<VkPresentModeKHR, std::string> choosePresentMode(const std::vector<VkPresentModeKHR>& modes) {
  if (modes.empty())
    return std::unexpected("The specified Surface supports no present modes");
  return std::ranges::contains(modes, VK_PRESENT_MODE_MAILBOX_KHR) ? VK_PRESENT_MODE_MAILBOX_KHR : modes.front();
}

static uint32_t clampAxis(int32_t value, uint32_t minimum, uint32_t maximum) {
  // Negative sizes become 0 before the cast; otherwise -1 would turn into 4294967295 and clamp to
  // the maximum.
  const auto v = static_cast<uint32_t>(std::max(value, 0));
  if (v > maximum)
    return maximum;
  if (v < minimum)
    return minimum;
  return v;
}

VkExtent2D clampExtent(int32_t width, int32_t height, const VkSurfaceCapabilitiesKHR& capabilities) {
  return {clampAxis(width, capabilities.minImageExtent.width, capabilities.maxImageExtent.width),
          clampAxis(height, capabilities.minImageExtent.height, capabilities.maxImageExtent.height)};
}

uint32_t chooseImageCount(const VkSurfaceCapabilitiesKHR& capabilities) {
  // The maximum is applied last, so it wins over the wish for two: a minimum and maximum of 1 give
  // 1, and a minimum of 3 with no limit gives 3.
  uint32_t count = std::max(2u, capabilities.minImageCount);
  if (capabilities.maxImageCount != 0)
    count = std::min(count, capabilities.maxImageCount);
  return count;
}

} // namespace orvo::rhi
