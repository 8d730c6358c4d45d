#include "framework/rhi/ImageState.h"
#include "framework/rhi/SurfaceChoice.h"

#include <gtest/gtest.h>

namespace orvo::rhi {
namespace {

TEST(SurfaceFormatChoice, PrefersBgraUnormSrgbElseTheFirst) {
  const std::vector<VkSurfaceFormatKHR> withPreferred{{VK_FORMAT_R8G8B8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR},
                                                      {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR}};
  EXPECT_EQ(chooseSurfaceFormat(withPreferred)->format, VK_FORMAT_B8G8R8A8_UNORM);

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
  EXPECT_EQ(choosePresentMode({VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_FIFO_KHR}),
            VK_PRESENT_MODE_IMMEDIATE_KHR);
  EXPECT_EQ(choosePresentMode({}).error(), "The specified Surface supports no present modes");
}

TEST(ExtentClamp, EachAxisIsClampedIntoTheSurfaceRange) {
  struct Case {
    int32_t width, height;
    VkExtent2D minimum, maximum, expected;
  };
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
  const Case cases[] = {{1, 0, 2}, {2, 8, 2}, {3, 8, 3}, {1, 1, 1}};
  for (const auto& c : cases) {
    VkSurfaceCapabilitiesKHR capabilities{};
    capabilities.minImageCount = c.minimum;
    capabilities.maxImageCount = c.maximum;
    EXPECT_EQ(chooseImageCount(capabilities), c.expected) << c.minimum << ".." << c.maximum;
  }
}

TEST(ImageStateBarrier, StartsUndefinedAndChainsFromTheLastState) {
  const auto image = reinterpret_cast<VkImage>(uintptr_t{0x1234});
  const ImageState undefined{};
  const ImageState attachment{VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                              VK_ACCESS_2_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT,
                              VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT};
  const ImageState present{VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, 0, 0};

  const auto first = colorBarrier(image, undefined, attachment);
  EXPECT_EQ(first.oldLayout, VK_IMAGE_LAYOUT_UNDEFINED);
  EXPECT_EQ(first.srcAccessMask, 0u);
  EXPECT_EQ(first.srcStageMask, 0u);
  EXPECT_EQ(first.newLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
  EXPECT_EQ(first.dstStageMask, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT);
  EXPECT_EQ(first.srcQueueFamilyIndex, first.dstQueueFamilyIndex);
  EXPECT_EQ(first.image, image);
  EXPECT_EQ(first.subresourceRange.aspectMask, VK_IMAGE_ASPECT_COLOR_BIT);
  EXPECT_EQ(first.subresourceRange.levelCount, 1u);
  EXPECT_EQ(first.subresourceRange.layerCount, 1u);

  const auto next = colorBarrier(image, present, attachment);
  EXPECT_EQ(next.oldLayout, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
}

} // namespace
} // namespace orvo::rhi
