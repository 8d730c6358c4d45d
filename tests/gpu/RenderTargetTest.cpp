// Render targets on the real device: a colour and a depth target drawn into over part of their
// area, read back, then made anew at another size.
#include "framework/rhi/Buffer.h"
#include "framework/rhi/RenderTarget.h"

#include "GpuTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace orvo::rhi {
namespace {

using test::GpuTestContext;
using test::testDevice;

constexpr ImageState kCopySource{VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_2_TRANSFER_READ_BIT,
                                 VK_PIPELINE_STAGE_2_COPY_BIT};

// Clears the `drawn` corner of the target in a rendering instance and reads the whole image back.
std::vector<uint8_t> clearCornerAndRead(RenderTarget& target, VkExtent2D drawn, VkClearValue clear,
                                        const ImageState& drawing, uint32_t bytesPerTexel) {
  const VkExtent2D extent = target.getExtent();
  auto buffer = Buffer::create({.size = VkDeviceSize{extent.width} * extent.height * bytesPerTexel,
                                .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                .hostVisible = true,
                                .name = "RenderTargetReadBack",
                                .device = testDevice()})
                    .value();
  GpuTestContext::get().immediateSubmit([&](const vk::CommandBuffer& cmd) {
    target.transition(cmd, drawing, true);
    const VkRenderingAttachmentInfo attachment = target.attachment(VK_ATTACHMENT_LOAD_OP_CLEAR, clear);
    const VkRect2D area{{0, 0}, drawn};
    beginRendering(cmd, area, target.isDepth() ? nullptr : &attachment, target.isDepth() ? &attachment : nullptr);
    vkCmdEndRendering(cmd);
    target.transition(cmd, kCopySource);
    const VkBufferImageCopy region{.imageSubresource = {target.getImage().getAspect(), 0, 0, 1},
                                   .imageExtent = {extent.width, extent.height, 1}};
    vkCmdCopyImageToBuffer(cmd, target.getImage().getHandle(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                           buffer->getHandle(), 1, &region);
  });
  std::vector<uint8_t> bytes(buffer->getSize());
  vmaCopyAllocationToMemory(testDevice()->getAllocator(), buffer->getAllocation(), 0, bytes.data(), bytes.size());
  return bytes;
}

TEST(RenderTarget, ColourAndDepthAreDrawnIntoOverTheirCornerAndFollowANewSize) {
  const struct {
    VkFormat format;
    VkImageLayout layout;
    ImageState drawing;
    VkClearValue clear;
    std::vector<uint8_t> texel;
  } rows[] = {
      {VK_FORMAT_B8G8R8A8_UNORM, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, kColorAttachmentState,
       VkClearValue{.color = {{1.0f, 0.0f, 0.0f, 1.0f}}}, {0, 0, 255, 255}},
      {VK_FORMAT_D32_SFLOAT,
       VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
       {VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL, VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
        VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT},
       VkClearValue{.depthStencil = {0.25f, 0}},
       {0x00, 0x00, 0x80, 0x3e}}, // 0.25f
  };
  for (const auto& row : rows) {
    RenderTarget target({.format = row.format, .name = "TestTarget", .device = testDevice()}, {64, 32});
    EXPECT_EQ(target.attachmentLayout(), row.layout);
    EXPECT_EQ(target.getState().layout, VK_IMAGE_LAYOUT_UNDEFINED) << "a new image holds nothing yet";
    EXPECT_EQ(target.getImage().getName(), "TestTarget");

    const auto bytes = clearCornerAndRead(target, {16, 8}, row.clear, row.drawing, 4);
    // Texel (15, 7) is the corner's last; the rest of the image was not drawn this time.
    const size_t inside = (7 * 64 + 15) * 4;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + inside, bytes.begin() + inside + 4), row.texel);
    EXPECT_EQ(target.getState().layout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);

    const VkImage first = target.getImage().getHandle();
    EXPECT_FALSE(target.follow({64, 32}));
    EXPECT_EQ(target.getImage().getHandle(), first);
    EXPECT_TRUE(target.follow({40, 20}));
    EXPECT_EQ(target.getExtent().width, 40u);
    EXPECT_EQ(target.getExtent().height, 20u);
    EXPECT_EQ(target.getState().layout, VK_IMAGE_LAYOUT_UNDEFINED);
    const auto again = clearCornerAndRead(target, {40, 20}, row.clear, row.drawing, 4);
    EXPECT_EQ(std::vector<uint8_t>(again.end() - 4, again.end()), row.texel) << "the whole new image";
  }
}

} // namespace
} // namespace orvo::rhi
