/*
 * Checks the rules that turn an image description into Vulkan structures, then creates real images
 * on the test device. The rule tests compare free functions against tables of inputs and expected
 * values. The mip chain tests can pass a null image handle because the commands come back as a
 * list of barriers and blits that is inspected and never recorded. A helper splits that list by
 * kind but remembers the order, so contents and sequence are checked separately. The last tests go
 * through Image::create and look at the finished image or at the error it returns.
 */
#include "framework/rhi/Image.h"

#include "GpuTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <variant>

namespace orvo::rhi {
namespace {

using test::testDevice;

// The longer side decides the length: 1024 halves ten times to reach 1, and level 0 makes it 11,
// whether 1024 is the width or the height. Without generation the count stays 1 whatever the size.
TEST(ImageRules, MipChainLength) {
  struct Case {
    uint32_t width, height;
    bool generate;
    uint32_t levels;
  };
  const std::array<Case, 8> cases{{
      {1024, 1024, true, 11},
      {1024, 512, true, 11},
      {512, 1024, true, 11},
      {1, 1, true, 1},
      {1000, 3, true, 10}, // not a power of two: floor(log2(1000)) + 1
      {2048, 2048, false, 1},
      {0, 0, true, 1}, // degenerate extents still count one level (creation rejects them)
      {4096, 4096, true, 13},
  }};
  for (const Case& c : cases)
    EXPECT_EQ(mipLevelCount(c.width, c.height, c.generate), c.levels) << c.width << "x" << c.height;
}

// A combined format must yield both bits, while the unused X8 bits of X8_D24 add no stencil. The
// two-plane format yields the plain colour aspect, not one bit per plane, and an undefined format
// yields no aspect at all.
TEST(ImageRules, AspectMaskFollowsTheFormat) {
  constexpr VkImageAspectFlags depth = VK_IMAGE_ASPECT_DEPTH_BIT;
  constexpr VkImageAspectFlags stencil = VK_IMAGE_ASPECT_STENCIL_BIT;
  constexpr VkImageAspectFlags color = VK_IMAGE_ASPECT_COLOR_BIT;
  const std::array<std::pair<VkFormat, VkImageAspectFlags>, 14> cases{{
      {VK_FORMAT_D32_SFLOAT, depth},
      {VK_FORMAT_D16_UNORM, depth},
      {VK_FORMAT_X8_D24_UNORM_PACK32, depth},
      {VK_FORMAT_D24_UNORM_S8_UINT, depth | stencil},
      {VK_FORMAT_D16_UNORM_S8_UINT, depth | stencil},
      {VK_FORMAT_D32_SFLOAT_S8_UINT, depth | stencil},
      {VK_FORMAT_S8_UINT, stencil},
      {VK_FORMAT_R8G8B8A8_UNORM, color},
      {VK_FORMAT_B8G8R8A8_SRGB, color},
      {VK_FORMAT_R16_UNORM, color},
      {VK_FORMAT_R32G32B32A32_SFLOAT, color},
      {VK_FORMAT_BC7_SRGB_BLOCK, color},
      {VK_FORMAT_G8_B8R8_2PLANE_420_UNORM, color},
      {VK_FORMAT_UNDEFINED, 0},
  }};
  // The cast to the vk:: enum is there for the failure message, which then names the format
  // instead of printing a number.
  for (const auto& [format, aspect] : cases)
    EXPECT_EQ(aspectMaskForFormat(format), aspect) << vk::to_string(static_cast<vk::Format>(format));
}

// A cube view needs both the flag and exactly six layers. Six layers without the flag are an
// array, twelve with it are a plain 2D array and not a cube array, and a single layer stays 2D
// even when the flag is set.
TEST(ImageRules, ViewTypeFollowsLayersAndCubeFlag) {
  struct Case {
    uint32_t layers;
    VkImageCreateFlags flags;
    VkImageViewType type;
  };
  const std::array<Case, 6> cases{{
      {1, 0, VK_IMAGE_VIEW_TYPE_2D},
      {6, VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT, VK_IMAGE_VIEW_TYPE_CUBE},
      {6, 0, VK_IMAGE_VIEW_TYPE_2D_ARRAY},
      {4, 0, VK_IMAGE_VIEW_TYPE_2D_ARRAY},
      {12, VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT, VK_IMAGE_VIEW_TYPE_2D_ARRAY},
      {1, VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT, VK_IMAGE_VIEW_TYPE_2D},
  }};
  for (const Case& c : cases)
    EXPECT_EQ(imageViewType(c.layers, c.flags), c.type) << c.layers << " layers, flags " << c.flags;
}

// The request names only sampled usage, yet both transfer bits must appear, since an image that
// fills its own mip chain is both source and destination of blits. The level count is passed in
// separately: 6 is the full chain for a longer side of 32. No image is created from this
// structure, so the values only have to arrive unchanged.
TEST(ImageRules, CreateInfoAlwaysAddsTransferUsage) {
  const VkImageCreateInfo info = imageCreateInfo({.width = 32,
                                                  .height = 16,
                                                  .usage = VK_IMAGE_USAGE_SAMPLED_BIT,
                                                  .format = VK_FORMAT_R8G8B8A8_UNORM,
                                                  .samples = VK_SAMPLE_COUNT_4_BIT,
                                                  .flags = VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT,
                                                  .layers = 6},
                                                 6);
  EXPECT_EQ(info.usage, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
  EXPECT_EQ(info.flags, VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT);
  EXPECT_EQ(info.extent.width, 32u);
  EXPECT_EQ(info.extent.height, 16u);
  EXPECT_EQ(info.extent.depth, 1u);
  EXPECT_EQ(info.mipLevels, 6u);
  EXPECT_EQ(info.arrayLayers, 6u);
  EXPECT_EQ(info.samples, VK_SAMPLE_COUNT_4_BIT);
  EXPECT_EQ(info.tiling, VK_IMAGE_TILING_OPTIMAL);
  // Vulkan does not let a new optimally tiled image start in a layout such as transfer
  // destination, so the first barrier has to move it out of undefined.
  EXPECT_EQ(info.initialLayout, VK_IMAGE_LAYOUT_UNDEFINED);
}

// The commands of a mip chain split by kind, for checking.
struct Recorded {
  // Both lists keep the relative order of recording, so blits[i] is the one that fills level i +
  // 1.
  std::vector<VkImageMemoryBarrier2> barriers;
  std::vector<VkImageBlit2> blits;
  std::vector<bool> isBarrier; // order of recording
};

// Walks the variants once and pushes one flag per command, so isBarrier is as long as both lists
// together. Anything that is not a barrier must be a blit: std::get throws if the variant ever
// holds a third kind, which keeps a new command type from being miscounted.
Recorded split(const std::vector<MipmapCommand>& commands) {
  Recorded recorded;
  for (const auto& command : commands) {
    recorded.isBarrier.push_back(std::holds_alternative<VkImageMemoryBarrier2>(command));
    if (const auto* barrier = std::get_if<VkImageMemoryBarrier2>(&command))
      recorded.barriers.push_back(*barrier);
    else
      recorded.blits.push_back(std::get<VkImageBlit2>(command));
  }
  return recorded;
}

// With one level there is nothing to blit, but the image still passes through the transfer source
// layout. The first barrier takes its source half from the state before, the last its destination
// half from the state after.
TEST(MipmapCommands, SingleLevelRecordsOnlyTheTwoBarriers) {
  const ImageState before{VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                          VK_PIPELINE_STAGE_2_TRANSFER_BIT};
  const ImageState after{VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_2_SHADER_SAMPLED_READ_BIT,
                         VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT};
  const auto recorded = split(mipmapCommands(VK_NULL_HANDLE, {1, 1}, 1, VK_IMAGE_ASPECT_COLOR_BIT, before, after));
  ASSERT_EQ(recorded.barriers.size(), 2u);
  EXPECT_TRUE(recorded.blits.empty());

  const auto& first = recorded.barriers[0];
  EXPECT_EQ(first.oldLayout, before.layout);
  EXPECT_EQ(first.srcAccessMask, before.access);
  EXPECT_EQ(first.srcStageMask, before.stage);
  EXPECT_EQ(first.newLayout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
  const auto& last = recorded.barriers[1];
  EXPECT_EQ(last.oldLayout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
  EXPECT_EQ(last.newLayout, after.layout);
  EXPECT_EQ(last.dstAccessMask, after.access);
  EXPECT_EQ(last.dstStageMask, after.stage);
}

// Empty braces give an empty optional here, not a state full of zeros, so the defaults apply.
TEST(MipmapCommands, AbsentStatesDefaultToUndefinedAndShaderRead) {
  const auto recorded = split(mipmapCommands(VK_NULL_HANDLE, {4, 4}, 3, VK_IMAGE_ASPECT_COLOR_BIT, {}, {}));
  const auto& first = recorded.barriers.front();
  EXPECT_EQ(first.oldLayout, VK_IMAGE_LAYOUT_UNDEFINED);
  // Nothing is known to have touched the image before, so the first barrier has no earlier access
  // or stage to wait for.
  EXPECT_EQ(first.srcAccessMask, 0u);
  EXPECT_EQ(first.srcStageMask, 0u);
  const auto& last = recorded.barriers.back();
  EXPECT_EQ(last.newLayout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
  EXPECT_EQ(last.dstAccessMask, VK_ACCESS_2_SHADER_READ_BIT | VK_ACCESS_2_SHADER_WRITE_BIT);
  EXPECT_EQ(last.dstStageMask, VK_PIPELINE_STAGE_2_ALL_GRAPHICS_BIT);
}

// Width and height halve separately and stop at 1. The height of 512 reaches 1 at level 9, one
// level before the width, so the last step shrinks the width alone.
TEST(MipmapCommands, NonSquareChainBlitsEveryLevelFromThePreviousOne) {
  const auto recorded =
      split(mipmapCommands(VK_NULL_HANDLE, {1024, 512}, 11, VK_IMAGE_ASPECT_COLOR_BIT, std::nullopt, std::nullopt));
  ASSERT_EQ(recorded.blits.size(), 10u);
  // One opening barrier, one closing barrier and a pair around each of the ten blits make 22.
  ASSERT_EQ(recorded.barriers.size(), 2u + 2u * 10u);

  // Barrier, then per level: barrier, blit, barrier; then the final barrier.
  std::vector<bool> expectedOrder{true};
  // Each round adds three flags, so the expected order has 1 + 3 * 10 + 1 = 32 entries.
  for (int level = 1; level < 11; ++level)
    expectedOrder.insert(expectedOrder.end(), {true, false, true});
  expectedOrder.push_back(true);
  EXPECT_EQ(recorded.isBarrier, expectedOrder);

  for (uint32_t level = 1; level < 11; ++level) {
    const VkImageBlit2& blit = recorded.blits[level - 1];
    EXPECT_EQ(blit.srcSubresource.mipLevel, level - 1);
    EXPECT_EQ(blit.dstSubresource.mipLevel, level);
    EXPECT_EQ(blit.srcSubresource.layerCount, 1u);
    // Offset 1 is the far corner of the region, so it equals the size of the level. At level 3 the
    // source is 256 x 128 and the destination 128 x 64. The max matters at level 10, where 512 >>
    // 10 would be 0.
    EXPECT_EQ(blit.srcOffsets[1].x, std::max(1, 1024 >> (level - 1)));
    EXPECT_EQ(blit.srcOffsets[1].y, std::max(1, 512 >> (level - 1)));
    EXPECT_EQ(blit.dstOffsets[1].x, std::max(1, 1024 >> level));
    EXPECT_EQ(blit.dstOffsets[1].y, std::max(1, 512 >> level));
  }
  // The last level: a 2 x 1 source shrinks to 1 x 1.
  const VkImageBlit2& last = recorded.blits.back();
  EXPECT_EQ(last.srcOffsets[1].x, 2);
  EXPECT_EQ(last.srcOffsets[1].y, 1);
  EXPECT_EQ(last.dstOffsets[1].x, 1);
  EXPECT_EQ(last.dstOffsets[1].y, 1);
  EXPECT_EQ(last.dstOffsets[1].z, 1);

  // Level i goes undefined -> transfer dst before its blit and transfer dst -> src after it.
  for (uint32_t level = 1; level < 11; ++level) {
    // Index 0 is the opening barrier, so level 1 owns barriers 1 and 2, level 10 owns 19 and 20,
    // and 21 is the closing one.
    const auto& into = recorded.barriers[2 * level - 1];
    const auto& out = recorded.barriers[2 * level];
    EXPECT_EQ(into.subresourceRange.baseMipLevel, level);
    // An undefined old layout lets the driver drop the old contents, which is fine because the
    // blit then overwrites the whole level.
    EXPECT_EQ(into.oldLayout, VK_IMAGE_LAYOUT_UNDEFINED);
    EXPECT_EQ(into.newLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(out.subresourceRange.baseMipLevel, level);
    EXPECT_EQ(out.oldLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    // The level just written is the source of the next blit. It also leaves every level in the
    // same layout, so a single closing barrier with one old layout can cover all eleven.
    EXPECT_EQ(out.newLayout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
  }
  // The final barrier covers every level of layer 0.
  const auto& final = recorded.barriers.back();
  EXPECT_EQ(final.subresourceRange.baseMipLevel, 0u);
  EXPECT_EQ(final.subresourceRange.levelCount, 11u);
  EXPECT_EQ(final.subresourceRange.baseArrayLayer, 0u);
  EXPECT_EQ(final.subresourceRange.layerCount, 1u);
}

TEST(Image, CreatesViewsOfEveryShape) {
  struct Case {
    const char* name;
    VkFormat format;
    VkImageUsageFlags usage;
    uint32_t layers;
    VkImageCreateFlags flags;
    bool mips;
  };
  const std::array<Case, 4> cases{{
      {"Cube", VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_USAGE_SAMPLED_BIT, 6, VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT, false},
      {"Cascades", VK_FORMAT_D32_SFLOAT, VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, 4, 0, false},
      {"Texture", VK_FORMAT_R8G8B8A8_SRGB, VK_IMAGE_USAGE_SAMPLED_BIT, 1, 0, true},
      {"DepthStencil", VK_FORMAT_D24_UNORM_S8_UINT, VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, 1, 0, false},
  }};
  for (const Case& c : cases) {
    // Not every device has every depth-stencil format; skip those it lacks.
    VkFormatProperties properties{};
    vkGetPhysicalDeviceFormatProperties(testDevice()->getPhysicalDevice(), c.format, &properties);
    // No feature bits means that the format cannot be used with optimal tiling, the tiling that
    // imageCreateInfo asks for.
    if (properties.optimalTilingFeatures == 0)
      continue;
    const auto image = Image::create({.width = 64,
                                      .height = 64,
                                      .usage = c.usage,
                                      .format = c.format,
                                      .generateMipmaps = c.mips,
                                      .name = c.name,
                                      .device = testDevice(),
                                      .flags = c.flags,
                                      .layers = c.layers});
    ASSERT_TRUE(image) << c.name << ": " << image.error().message;
    const Image& i = **image;
    EXPECT_NE(i.getHandle(), VK_NULL_HANDLE);
    EXPECT_NE(i.getImageView(), VK_NULL_HANDLE);
    EXPECT_EQ(i.getName(), c.name);
    // 64 is 2 to the power 6, so a full chain has 7 levels.
    EXPECT_EQ(i.getMipLevels(), c.mips ? 7u : 1u);
    EXPECT_EQ(i.getAspect(), aspectMaskForFormat(c.format));
    EXPECT_EQ(i.getSubresourceRange().levelCount, i.getMipLevels());
    EXPECT_EQ(i.getSubresourceRange().layerCount, c.layers);
    EXPECT_EQ(i.getSubresourceLayers().layerCount, c.layers);
    // The range spans all levels for views and barriers, while the subresource layers name one
    // level, as copies and blits need.
    EXPECT_EQ(i.getSubresourceLayers().mipLevel, 0u);
    EXPECT_EQ(i.getExtent().width, 64u);
    EXPECT_EQ(i.getExtent().height, 64u);
  }
}

// The error carries the VkResult and, as its message, the name of that result.
TEST(Image, AllocatorRefusalIsAnErrorText) {
  const auto image = Image::create({.width = 0,
                                    .height = 16,
                                    .usage = VK_IMAGE_USAGE_SAMPLED_BIT,
                                    .format = VK_FORMAT_R8G8B8A8_UNORM,
                                    .name = "Empty",
                                    .device = testDevice()});
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error().message, "VK_ERROR_INITIALIZATION_FAILED");
  EXPECT_EQ(image.error().result, VK_ERROR_INITIALIZATION_FAILED);
}

// The extent and format are usable, so the unset device is what must be reported, as an error
// value and not a crash.
TEST(Image, WithoutADeviceIsAnErrorText) {
  const auto image = Image::create({.width = 4, .height = 4, .format = VK_FORMAT_R8G8B8A8_UNORM});
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error().message, "Failed to create Image: Device is null");
}

} // namespace
} // namespace orvo::rhi
