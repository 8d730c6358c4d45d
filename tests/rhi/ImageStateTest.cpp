/*
 * Checks two decisions about images that depend on the state they were left in. colorBarrier
 * builds a barrier from the last known state to the next one, and swapchainLoadOp decides from the
 * previous layout whether a pass may keep the picture. Both are tested as plain functions, without
 * a device.
 */
#include "framework/rhi/ImageState.h"
#include "framework/rhi/SwapchainPass.h"

#include <gtest/gtest.h>

namespace orvo::rhi {
namespace {

TEST(ImageStateBarrier, StartsUndefinedAndChainsFromTheLastState) {
  // A made-up handle will do, as it is only stored in the barrier and compared, never given to
  // Vulkan.
  const auto image = reinterpret_cast<VkImage>(uintptr_t{0x1234});
  const ImageState undefined{};
  const ImageState attachment{VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                              VK_ACCESS_2_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT,
                              VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT};
  const ImageState present{VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, 0, 0};

  const auto first = colorBarrier(image, undefined, attachment);
  // Vulkan may drop the contents of an image that leaves the undefined layout, and there is no
  // earlier work to wait for, so the source masks are empty.
  EXPECT_EQ(first.oldLayout, VK_IMAGE_LAYOUT_UNDEFINED);
  EXPECT_EQ(first.srcAccessMask, 0u);
  EXPECT_EQ(first.srcStageMask, 0u);
  EXPECT_EQ(first.newLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
  EXPECT_EQ(first.dstStageMask, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT);
  // Equal indices mean that no queue family ownership is transferred.
  EXPECT_EQ(first.srcQueueFamilyIndex, first.dstQueueFamilyIndex);
  EXPECT_EQ(first.image, image);
  EXPECT_EQ(first.subresourceRange.aspectMask, VK_IMAGE_ASPECT_COLOR_BIT);
  EXPECT_EQ(first.subresourceRange.levelCount, 1u);
  EXPECT_EQ(first.subresourceRange.layerCount, 1u);

  const auto next = colorBarrier(image, present, attachment);
  EXPECT_EQ(next.oldLayout, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
}

TEST(SwapchainLoadOp, KeepsOnlyAPictureDrawnThisFrame) {
  // Loading takes both the wish to keep the picture and the colour attachment layout, which shows
  // that something was drawn; every other pairing in the table clears.
  const struct {
    bool keepPicture;
    VkImageLayout previousLayout;
    VkAttachmentLoadOp expected;
  } cases[] = {
      {false, VK_IMAGE_LAYOUT_UNDEFINED, VK_ATTACHMENT_LOAD_OP_CLEAR},
      {false, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_ATTACHMENT_LOAD_OP_CLEAR},
      {true, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_ATTACHMENT_LOAD_OP_LOAD},
      // Nothing drew into a fresh image or into one last presented: its contents are stale.
      {true, VK_IMAGE_LAYOUT_UNDEFINED, VK_ATTACHMENT_LOAD_OP_CLEAR},
      {true, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_ATTACHMENT_LOAD_OP_CLEAR},
  };
  for (const auto& c : cases)
    EXPECT_EQ(swapchainLoadOp(c.keepPicture, c.previousLayout), c.expected)
        << "keep " << c.keepPicture << ", previous layout " << c.previousLayout;
}

} // namespace
} // namespace orvo::rhi
