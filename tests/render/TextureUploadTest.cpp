// Textures reach the real device by both upload paths, with their mip chains, under the
// validation layer; the sky cube's faces are checked before anything is uploaded.
#include "game/render/TextureUpload.h"
#include "framework/AssetManifest.h"
#include "framework/rhi/Buffer.h"
#include "game/render/RaceTextures.h"

#include "GpuTestContext.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

namespace orvo {
namespace {

using test::GpuTestContext;

// The owner handed to the aliasing constructor is empty, so the result has no control block:
// copies count nothing and the last one to go deletes nothing.
std::shared_ptr<rhi::VulkanContext> sharedContext() {
  // The test context outlives every test; the game's classes take shared ownership.
  return std::shared_ptr<rhi::VulkanContext>(std::shared_ptr<void>(), &GpuTestContext::get().context());
}

// Staging is in the list on every device, so the tests run at least once. Host copy is added by
// asking about RGBA8 only, so a test that uploads another format has to ask again for that format.
std::vector<UploadPath> pathsOfThisDevice() {
  std::vector<UploadPath> paths{UploadPath::Staging};
  if (uploadPathFor(*test::testDevice(), VK_FORMAT_R8G8B8A8_UNORM) == UploadPath::HostCopy)
    paths.push_back(UploadPath::HostCopy);
  return paths;
}

// The bytes of one mip level and layer of an image in the shader-read layout, which it is left in.
std::vector<uint8_t> readBack(const rhi::Image& image, uint32_t level, uint32_t layer, size_t bytesPerPixel) {
  // Each level halves the size and stops at 1: a side of 2 at level 2 would be 2 >> 2 = 0, and a
  // zero extent is not a valid copy.
  const uint32_t width = std::max(1u, image.getExtent().width >> level);
  const uint32_t height = std::max(1u, image.getExtent().height >> level);
  auto buffer = rhi::Buffer::create({.size = width * height * bytesPerPixel,
                                     .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                     .hostVisible = true,
                                     .name = "ReadBack",
                                     .device = test::testDevice()})
                    .value();
  // One level of one layer, so the barriers leave the layouts of the rest of the image alone.
  const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, level, 1, layer, 1};
  const auto barrier = [&](VkCommandBuffer cmd, const rhi::ImageState& from, const rhi::ImageState& to) {
    rhi::recordBarrier(cmd, rhi::imageBarrier(image.getHandle(), range, from, to));
  };

  const rhi::ImageState source{VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_2_TRANSFER_READ_BIT,
                               VK_PIPELINE_STAGE_2_COPY_BIT};
  GpuTestContext::get().immediateSubmit([&](const vk::CommandBuffer& cmd) {
    // The image is const and its own state is not updated here, so the barrier after the copy has
    // to bring the level back to exactly this state, or the next read would start from a wrong
    // layout.
    barrier(cmd, image.getState(), source);
    // The row length and image height stay zero, which Vulkan reads as tightly packed rows. The
    // callers compare the bytes directly and count on there being no padding.
    const VkBufferImageCopy region{.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, layer, 1},
                                   .imageExtent = {width, height, 1}};
    vkCmdCopyImageToBuffer(cmd, image.getHandle(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer->getHandle(), 1,
                           &region);
    barrier(cmd, source, image.getState());
  });
  std::vector<uint8_t> bytes(buffer->getSize());
  // This reads what the GPU wrote, so the submit must have finished by the time it returns. VMA
  // maps the memory, and invalidates it where it is not coherent, by itself.
  vmaCopyAllocationToMemory(test::testDevice()->getAllocator(), buffer->getAllocation(), 0, bytes.data(), bytes.size());
  return bytes;
}

using Rgba = std::array<uint8_t, 4>;

// Counts texels row by row in tightly packed four-byte pixels; the index is not checked against
// the size.
Rgba pixel(const std::vector<uint8_t>& bytes, size_t i) {
  return {bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]};
}

TEST(TextureUpload, EveryPathFillsTheWholeMipChain) {
  // 4 x 4 in 2 x 2 blocks of one colour, so that every level down to 1 x 1 is known.
  const std::array<Rgba, 4> blocks{{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 128}}};
  std::vector<uint8_t> pixels;
  // Halving x and y picks the block: x = 3, y = 1 gives 0 * 2 + 1 = 1, the green one.
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x)
      for (uint8_t c : blocks[(y / 2) * 2 + x / 2])
        pixels.push_back(c);

  for (const UploadPath path : pathsOfThisDevice()) {
    SCOPED_TRACE(hostImageCopyName(path));
    const auto image = uploadTexture(GpuTestContext::get().context(), {4, 4, 4, pixels.data()},
                                     VK_FORMAT_R8G8B8A8_UNORM, "blocks", path);
    EXPECT_EQ(image->getName(), "Texture[blocks]");
    // The sides 4, 2 and 1 make three levels. A wrong count ends the test here, because reading a
    // level the image lacks would be an invalid copy.
    ASSERT_EQ(image->getMipLevels(), 3u);
    EXPECT_EQ(readBack(*image, 0, 0, 4), pixels);
    const auto level1 = readBack(*image, 1, 0, 4);
    // Each texel of level 1 covers exactly one block, so averaging and picking a single texel both
    // give the block's colour.
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(pixel(level1, i), blocks[i]) << "level 1, texel " << i;
    // The level above holds four different colours, and their mean, about (127, 127, 63, 223), is
    // none of them. The check therefore passes only if the last level takes one texel instead of
    // blending.
    const Rgba last = pixel(readBack(*image, 2, 0, 4), 0);
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), last), blocks.end()) << "level 2 is one of the blocks";
  }
}

TEST(TextureUpload, TheHeightMapKeepsItsSixteenBitSamples) {
  std::vector<uint16_t> samples(8 * 8);
  // The largest sample is 63 * 1000 + 7 = 63007, which still fits 16 bits. The low bytes vary, so
  // a trip through 8 bits would show.
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<uint16_t>(i * 1000 + 7);
  for (const UploadPath path : pathsOfThisDevice()) {
    SCOPED_TRACE(hostImageCopyName(path));
    // The list of paths was made for RGBA8, and a device may offer host copy for that format but
    // not for R16.
    if (path == UploadPath::HostCopy && uploadPathFor(*test::testDevice(), VK_FORMAT_R16_UNORM) != UploadPath::HostCopy)
      continue;
    const auto image = uploadTexture(GpuTestContext::get().context(), {8, 8, 2, samples.data()}, VK_FORMAT_R16_UNORM,
                                     "heightmap", path);
    EXPECT_EQ(image->getFormat(), VK_FORMAT_R16_UNORM);
    const auto bytes = readBack(*image, 0, 0, 2);
    std::vector<uint16_t> read(samples.size());
    std::memcpy(read.data(), bytes.data(), bytes.size());
    EXPECT_EQ(read, samples);
  }
}

TEST(TextureUpload, EachSkyFaceLandsInItsLayer) {
  std::array<std::vector<uint8_t>, 6> faces;
  std::array<PixelData, 6> data;
  for (size_t f = 0; f < 6; ++f) {
    // The faces are filled with 10, 50, 90, 130, 170 and 210, all different and within a byte, so
    // two swapped layers cannot pass.
    faces[f].assign(2 * 2 * 4, static_cast<uint8_t>(40 * f + 10));
    // Only a pointer to the face's bytes is kept, so the vectors must not be resized before the
    // last upload.
    data[f] = {2, 2, 4, faces[f].data()};
  }
  for (const UploadPath path : pathsOfThisDevice()) {
    SCOPED_TRACE(hostImageCopyName(path));
    const auto cube = uploadCubemap(GpuTestContext::get().context(), data, path);
    EXPECT_EQ(cube->getName(), "Cubemap[cubemap]");
    for (uint32_t f = 0; f < 6; ++f)
      EXPECT_EQ(readBack(*cube, 0, f, 4), faces[f]) << "face " << f + 1;
  }
}

// The race's textures read from a scratch copy of the assets' textures.
class ScratchAssets : public ::testing::Test {
protected:
  // GoogleTest builds the fixture anew for each test, and this folder with it.
  test::ScratchFolder folder{"orvo-textures-", test::ScratchFolder::Assets::TexturesCopied};
};

TEST_F(ScratchAssets, ATextureLoadedTwiceReplacesTheFirstAndTheArrayShowsIt) {
  RaceTextures textures(sharedContext());
  textures.loadTextureFile(assetPath("sun_glow"), "rubber");
  // Holding the first image keeps its address taken, so the comparison after the second load
  // cannot be fooled by a new image in the same place.
  const auto first = textures.getTexture("rubber");
  const auto firstDescriptor = textures.getDescriptor("rubber");
  textures.loadTextureFile(assetPath("flare_halo"), "rubber");
  EXPECT_NE(textures.getTexture("rubber"), first);
  EXPECT_NE(textures.getDescriptor("rubber"), firstDescriptor);
  // The one owner left is the test's own pointer.
  EXPECT_EQ(first.use_count(), 1) << "the replaced image is no longer held";

  ASSERT_TRUE(textures.loadHeightmap(assetPath("heightmap")));
  EXPECT_EQ(textures.getTexture("heightmap")->getFormat(), VK_FORMAT_R16_UNORM);
  EXPECT_FALSE(textures.loadHeightmap("assets/textures/no such map.png"));
  textures.loadCubemap();
  EXPECT_EQ(textures.getCubemap()->getExtent().width, 512u);
  textures.buildTextureArray();
  EXPECT_NE(textures.getTextureArray(), nullptr);
}

TEST_F(ScratchAssets, ASkyFaceOfAnotherSizeStopsNamingItsFile) {
  std::filesystem::copy_file(assetPath("steering wheel texture 1"), assetPath("cubemap9 texture 3"),
                             std::filesystem::copy_options::overwrite_existing);
  // A death test matches its pattern against the standard error of the child process, so the log
  // has to go there for the file's name to be found.
  test::logToStderr();
  EXPECT_DEATH(RaceTextures(sharedContext()).loadCubemap(), "cubemap9 texture 3.png");
}

} // namespace
} // namespace orvo
