// Render targets on the real device: a colour and a depth target drawn into over part of their
// area, read back, then made anew at another size; a layered depth target's layers drawn one by
// one across frames and sizes, each barrier built from the state the image tracked.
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
    target.transition(cmd, drawing, Contents::Discard);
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
    EXPECT_FALSE(target.follow({64, 32}, testDevice()->waitIdle()));
    EXPECT_EQ(target.getImage().getHandle(), first);
    EXPECT_TRUE(target.follow({40, 20}, testDevice()->waitIdle()));
    EXPECT_EQ(target.getExtent().width, 40u);
    EXPECT_EQ(target.getExtent().height, 20u);
    EXPECT_EQ(target.getState().layout, VK_IMAGE_LAYOUT_UNDEFINED);
    EXPECT_EQ(target.getImage().getName(), "TestTarget_Resized");
    const auto again = clearCornerAndRead(target, {40, 20}, row.clear, row.drawing, 4);
    EXPECT_EQ(std::vector<uint8_t>(again.end() - 4, again.end()), row.texel) << "the whole new image";
  }
}

// One frame of a cascaded shadow map: every layer cleared to its own depth, then the image left for
// the fragment shaders. Returns the first texel of each layer, read back in a second submission
// that starts from the state the first left.
std::vector<float> drawLayersAndRead(RenderTarget& target, const std::vector<float>& depths) {
  const auto layers = static_cast<uint32_t>(depths.size());
  auto buffer = Buffer::create({.size = layers * sizeof(float),
                                .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                .hostVisible = true,
                                .name = "LayerReadBack",
                                .device = testDevice()})
                    .value();
  GpuTestContext::get().immediateSubmit([&](const vk::CommandBuffer& cmd) {
    target.transition(cmd, kDepthAttachmentState, Contents::Discard);
    for (uint32_t layer = 0; layer < layers; ++layer) {
      // Cleared to the far plane on the way in; a clear inside the pass writes the layer's own depth.
      target.beginDepthRendering(cmd, layer);
      const VkClearAttachment clear{.aspectMask = VK_IMAGE_ASPECT_DEPTH_BIT,
                                    .clearValue = {.depthStencil = {depths[layer], 0}}};
      const VkClearRect rect{{{0, 0}, target.getExtent()}, 0, 1};
      vkCmdClearAttachments(cmd, 1, &clear, 1, &rect);
      vkCmdEndRendering(cmd);
    }
    target.transition(cmd, kFragmentSampledState);
  });
  EXPECT_EQ(target.getState().layout, kFragmentSampledState.layout);

  GpuTestContext::get().immediateSubmit([&](const vk::CommandBuffer& cmd) {
    target.transition(cmd, kCopySource);
    std::vector<VkBufferImageCopy> regions;
    for (uint32_t layer = 0; layer < layers; ++layer)
      regions.push_back({.bufferOffset = layer * sizeof(float),
                         .imageSubresource = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, layer, 1},
                         .imageExtent = {1, 1, 1}});
    vkCmdCopyImageToBuffer(cmd, target.getImage().getHandle(), kCopySource.layout, buffer->getHandle(), layers,
                           regions.data());
  });
  EXPECT_EQ(target.getState().layout, kCopySource.layout);
  std::vector<float> texels(layers);
  vmaCopyAllocationToMemory(testDevice()->getAllocator(), buffer->getAllocation(), 0, texels.data(),
                            texels.size() * sizeof(float));
  return texels;
}

TEST(RenderTarget, LayeredDepthKeepsItsLayoutAcrossFramesAndStartsAfreshAtANewSize) {
  RenderTarget target({.format = kDepthFormat,
                       .usage = VK_IMAGE_USAGE_SAMPLED_BIT,
                       .layers = 3,
                       .name = "Cascades",
                       .device = testDevice()},
                      {32, 32});
  EXPECT_EQ(target.drawingState().layout, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL);
  EXPECT_EQ(target.getImage().getSubresourceRange().layerCount, 3u);

  // Three frames on the same image: each starts from where the last one's read-back left it (the
  // validation layer checks every barrier's old layout against the image's real one).
  for (const float base : {0.25f, 0.5f, 0.75f}) {
    const std::vector<float> depths{base, base + 0.0625f, base + 0.125f};
    EXPECT_EQ(drawLayersAndRead(target, depths), depths) << "frame drawn at " << base;
  }
  const VkImage first = target.getImage().getHandle();
  EXPECT_FALSE(target.follow({32, 32}, testDevice()->waitIdle()));
  EXPECT_EQ(target.getImage().getHandle(), first);
  EXPECT_EQ(target.getState().layout, kCopySource.layout) << "the same image keeps its state";

  // A new size: a new image with nothing in it yet, whose layer views look at it and not the old one.
  ASSERT_TRUE(target.follow({16, 8}, testDevice()->waitIdle()));
  EXPECT_EQ(target.getExtent().width, 16u);
  EXPECT_EQ(target.getExtent().height, 8u);
  EXPECT_EQ(target.getState().layout, VK_IMAGE_LAYOUT_UNDEFINED);
  EXPECT_EQ(target.getImage().getName(), "Cascades_Resized");
  const std::vector<float> depths{0.125f, 0.375f, 0.625f};
  EXPECT_EQ(drawLayersAndRead(target, depths), depths);
}

} // namespace
} // namespace orvo::rhi
