/*
 * Checks how the swapchain's settings are picked from what a surface reports: format, present
 * mode, size and number of images. Each function takes plain values and returns its choice; the
 * two that pick from a list return an error text when the list is empty.
 */
#include "framework/rhi/SurfaceChoice.h"

#include <gtest/gtest.h>

namespace orvo::rhi {
namespace {

TEST(SurfaceFormatChoice, PrefersBgraUnormSrgbElseTheFirst) {
  const std::vector<VkSurfaceFormatKHR> withPreferred{{VK_FORMAT_R8G8B8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR},
                                                      {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR}};
  EXPECT_EQ(chooseSurfaceFormat(withPreferred)->format, VK_FORMAT_B8G8R8A8_UNORM);

  // The first entry has the preferred format but another colour space, so it is no match and wins
  // merely by being first. That is why the colour space is checked as well.
  const std::vector<VkSurfaceFormatKHR> without{
      {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_EXTENDED_SRGB_LINEAR_EXT},
      {VK_FORMAT_R8G8B8A8_SRGB, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR}};
  const auto chosen = chooseSurfaceFormat(without);
  EXPECT_EQ(chosen->format, VK_FORMAT_B8G8R8A8_UNORM);
  EXPECT_EQ(chosen->colorSpace, VK_COLOR_SPACE_EXTENDED_SRGB_LINEAR_EXT);

  EXPECT_EQ(chooseSurfaceFormat({}).error(), "The specified Surface supports no surface formats");
}

TEST(PresentModeChoice, MailboxWhenListedElseTheFirst) {
  EXPECT_EQ(choosePresentMode({VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_MAILBOX_KHR}), VK_PRESENT_MODE_MAILBOX_KHR);
  // FIFO gets no preference over the first entry, even though it is listed.
  EXPECT_EQ(choosePresentMode({VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_FIFO_KHR}),
            VK_PRESENT_MODE_IMMEDIATE_KHR);
  EXPECT_EQ(choosePresentMode({}).error(), "The specified Surface supports no present modes");
}

TEST(ExtentClamp, EachAxisIsClampedIntoTheSurfaceRange) {
  struct Case {
    int32_t width, height;
    VkExtent2D minimum, maximum, expected;
  };
  // In the third case the axes move in opposite directions: a width of 100 rises to 200 and a
  // height of 5000 drops to 4096. A window of size 0 still gets the minimum of 1.
  const Case cases[] = {
      {1920, 1080, {1280, 720}, {1280, 720}, {1280, 720}},  // the surface reports its current size
      {1920, 1080, {1, 1}, {4096, 4096}, {1920, 1080}},
      {100, 5000, {200, 1}, {4096, 4096}, {200, 4096}},
      {0, 0, {1, 1}, {16384, 16384}, {1, 1}},
  };
  for (const auto& c : cases) {
    VkSurfaceCapabilitiesKHR capabilities{};
    capabilities.minImageExtent = c.minimum;
    capabilities.maxImageExtent = c.maximum;
    const VkExtent2D extent = clampExtent(c.width, c.height, capabilities);
    EXPECT_EQ(extent.width, c.expected.width);
    EXPECT_EQ(extent.height, c.expected.height);
  }
}

TEST(ImageCountChoice, AsksForTwoWithinTheSurfaceLimits) {
  struct Case {
    uint32_t minimum, maximum, expected;
  };
  // A maximum of 0 means that the surface sets no upper limit, so the first case must give 2
  // rather than be clamped to 0. A minimum of 3 raises the count to 3, and a maximum of 1 lowers
  // it to 1.
  const Case cases[] = {{1, 0, 2}, {2, 8, 2}, {3, 8, 3}, {1, 1, 1}};
  for (const auto& c : cases) {
    VkSurfaceCapabilitiesKHR capabilities{};
    capabilities.minImageCount = c.minimum;
    capabilities.maxImageCount = c.maximum;
    EXPECT_EQ(chooseImageCount(capabilities), c.expected) << c.minimum << ".." << c.maximum;
  }
}

} // namespace
} // namespace orvo::rhi
