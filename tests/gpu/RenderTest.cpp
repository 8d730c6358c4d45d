// The whole render layer on the real device: buffers uploaded through staging, a descriptor with
// one set per frame slot, push constants, a pipeline compiled from GLSL at run time, dynamic
// rendering into colour and depth images, a mip chain, and pixels read back.
#include "framework/rhi/Buffer.h"
#include "framework/rhi/Descriptor.h"
#include "framework/rhi/Image.h"
#include "framework/rhi/PipelineBuilder.h"
#include "framework/rhi/Vertex.h"

#include "GpuTestContext.h"
#include "TestShaders.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace orvo::rhi {
namespace {

using test::GpuTestContext;
using test::testDevice;

using test::kOpaqueBlend;
using test::kShaderDir;
// Side of the square colour and depth images. pixel(), the viewport and the read-back buffer use
// it too, so they have to change together.
constexpr uint32_t size = 64;

using Rgba = std::array<uint8_t, 4>;

// The transfer usages that the copies need are not passed by the callers: a buffer that is only
// copied from or to passes 0. They are therefore left to Buffer::create. The check is an EXPECT
// because gtest's ASSERT macros return void, which a function with a result cannot do.
std::shared_ptr<Buffer> makeBuffer(VkDeviceSize bytes, VkBufferUsageFlags usage, bool hostVisible, const char* name) {
  auto buffer =
      Buffer::create({.size = bytes, .usage = usage, .hostVisible = hostVisible, .name = name, .device = testDevice()});
  EXPECT_TRUE(buffer) << name << ": " << (buffer ? "" : buffer.error().message);
  return buffer.value();
}

// The buffer has to be host-visible, and the submission that fills it must have finished first. If
// the copy fails, the test is marked as failed and the returned bytes stay zero.
std::vector<uint8_t> readBack(const Buffer& buffer) {
  std::vector<uint8_t> bytes(buffer.getSize());
  EXPECT_EQ(
      vmaCopyAllocationToMemory(testDevice()->getAllocator(), buffer.getAllocation(), 0, bytes.data(), bytes.size()),
      VK_SUCCESS);
  return bytes;
}

// NDC to the pixel whose centre lies nearest, as the rasterizer maps the viewport.
uint32_t pixel(float ndc) {
  // Truncation picks the pixel that contains the point: -0.4 gives 0.6 * 0.5 * 64 = 19.2, so 19.
  // The input must be at least -1 and below 1, since 1.0 would already give 64, one past the last
  // pixel.
  return static_cast<uint32_t>((ndc + 1.0f) * 0.5f * size);
}

// Draws the same three vertices twice, with only the bound set and the push constant changed in
// between. Position then shows which set was used, colour shows which draw wrote the pixel, and
// the overlap shows the depth test.
TEST(Render, TriangleWithDepthAndPerFrameSetsReadsBackTheExpectedPixels) {
  auto& gpu = GpuTestContext::get();

  // One triangle, placed twice by the uniform block of the frame slot it is drawn in.
  const std::array<Vertex, 3> vertices{{
      {{-0.4f, -0.4f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f}},
      {{0.4f, -0.4f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f}},
      {{0.0f, 0.4f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.5f, 1.0f}},
  }};
  // The vertex buffer is not host-visible, so its data goes into this buffer first and is copied
  // on the device. Both must live until the submission has finished, which the handles held by the
  // test ensure.
  const auto staging = makeBuffer(sizeof(vertices), 0, true, "VertexStaging");
  staging->setData(vertices.data(), sizeof(vertices), 0);
  const auto vertexBuffer = makeBuffer(sizeof(vertices), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, false, "Vertices");

  // Slot 0: right, far; slot 1: left, near. The uniform blocks sit 256 bytes apart, which meets
  // every device's offset alignment.
  const std::array<float, 4> farRight{0.25f, 0.0f, 0.8f, 0.0f};
  // At y -0.3 the triangle reaches 0.4 * 0.7 / 0.8 = 0.35 to each side of its axis. Shifts of 0.25
  // either way therefore leave an overlap from x -0.1 to 0.1 for the depth check.
  const std::array<float, 4> nearLeft{-0.25f, 0.0f, 0.2f, 0.0f};
  // Two blocks with a stride of 256 bytes, of which each uses the first 16. The host writes them
  // before anything is submitted, so no copy or barrier is recorded for them.
  const auto uniforms = makeBuffer(512, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, true, "Placement");
  uniforms->setData(farRight.data(), sizeof(farRight), 0);
  uniforms->setData(nearLeft.data(), sizeof(nearLeft), 256);

  // One layout with two sets: the frameIndex given to bind() later selects which of them a draw
  // reads.
  const auto descriptor = Descriptor::create({.bindings = {{.binding = 0,
                                                            .descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
                                                            .descriptorCount = 1,
                                                            .stageFlags = VK_SHADER_STAGE_VERTEX_BIT}},
                                              .setCount = 2,
                                              .name = "PlacementDescriptor",
                                              .device = testDevice()})
                              .value();
  // Both sets are written before recording starts, because changing a set that a command buffer
  // has already bound would invalidate that command buffer.
  for (uint32_t slot = 0; slot < 2; ++slot) {
    // Set 0 sees bytes 0 to 15 and set 1 sees bytes 256 to 271, so neither can read the other's
    // placement.
    const VkDescriptorBufferInfo bufferInfo{uniforms->getHandle(), 256u * slot, 16};
    const VkWriteDescriptorSet write{.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                                     .dstSet = descriptor->getSet(slot),
                                     .dstBinding = 0,
                                     .descriptorCount = 1,
                                     .descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
                                     .pBufferInfo = &bufferInfo};
    // Vulkan reads the write and the buffer info during this call, so both may be locals of the
    // loop body.
    vkUpdateDescriptorSets(testDevice()->getHandle(), 1, &write, 0, nullptr);
  }

  // UNORM stores 0.0 and 1.0 exactly as 0 and 255, which lets the pixels be compared for equality
  // without a tolerance.
  const auto color = Image::create({.width = size,
                                    .height = size,
                                    .usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT,
                                    .format = VK_FORMAT_R8G8B8A8_UNORM,
                                    .name = "Color",
                                    .device = testDevice()})
                         .value();
  const auto depth = Image::create({.width = size,
                                    .height = size,
                                    .usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
                                    .format = VK_FORMAT_D32_SFLOAT,
                                    .name = "Depth",
                                    .device = testDevice()})
                         .value();

  // Dynamic rendering has no render pass object to fix the formats, so the pipeline must be given
  // those of the images it draws into; they are taken from the images themselves. The 16 bytes of
  // push constants hold one RGBA colour for the fragment stage. With culling off, the winding of
  // the vertices cannot make a triangle disappear.
  const auto built = PipelineBuilder()
                            .setName("TrianglePipeline")
                            .addShader({kShaderDir + "/triangle.vert.glsl", VK_SHADER_STAGE_VERTEX_BIT, "main"})
                            .addShader({kShaderDir + "/triangle.frag.glsl", VK_SHADER_STAGE_FRAGMENT_BIT, "main"})
                            .addPushConstantRange({VK_SHADER_STAGE_FRAGMENT_BIT, 0, 16})
                            .addDescriptor(0, descriptor)
                            .addMeshVertexInput(0)
                            .addColorAttachment(color->getFormat(), kOpaqueBlend)
                            .setDepthFormat(depth->getFormat())
                            .setCullMode(VK_CULL_MODE_NONE)
                            .build(testDevice());
  // The shaders are compiled during build(), so a GLSL error ends the test here with its message,
  // before the result is dereferenced.
  ASSERT_TRUE(built) << built.error().message;
  const auto& pipeline = *built;

  // Four bytes for each pixel, 64 * 64 * 4 = 16384, with no padding between rows.
  const auto colorReadBack = makeBuffer(size * size * 4, 0, true, "ColorReadBack");
  const std::array<float, 4> red{1.0f, 0.0f, 0.0f, 1.0f};
  const std::array<float, 4> green{0.0f, 1.0f, 0.0f, 1.0f};

  // The order of recording matters: upload, barrier, layout transitions, rendering, transition for
  // reading, copy out. The lambda captures by reference, so the objects it names must outlive the
  // submission.
  gpu.immediateSubmit([&](const vk::CommandBuffer& cmd) {
    const VkBufferCopy copy{0, 0, sizeof(vertices)};
    vkCmdCopyBuffer(cmd, staging->getHandle(), vertexBuffer->getHandle(), 1, &copy);
    // Makes the second stage wait for the first: without it, vertex fetch could run before the
    // copy has written the buffer and read stale data.
    const VkMemoryBarrier2 vertexReady{.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER_2,
                                       .srcStageMask = VK_PIPELINE_STAGE_2_COPY_BIT,
                                       .srcAccessMask = VK_ACCESS_2_TRANSFER_WRITE_BIT,
                                       .dstStageMask = VK_PIPELINE_STAGE_2_VERTEX_ATTRIBUTE_INPUT_BIT,
                                       .dstAccessMask = VK_ACCESS_2_VERTEX_ATTRIBUTE_READ_BIT};
    const VkDependencyInfo vertexDependency{
        .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO, .memoryBarrierCount = 1, .pMemoryBarriers = &vertexReady};
    vkCmdPipelineBarrier2(cmd, &vertexDependency);

    // The old contents may be dropped because both attachments are cleared on load. The
    // transitions come before vkCmdBeginRendering, as the images must already be in the layouts
    // named by the attachment infos.
    color->transition(cmd, kColorAttachmentState, Contents::Discard);
    depth->transition(cmd, kDepthAttachmentState, Contents::Discard);

    // The clear colour is blue, which neither draw uses, so an untouched pixel cannot be mistaken
    // for a drawn one. The result must be stored because it is copied out after rendering.
    const VkRenderingAttachmentInfo colorAttachment{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
                                                    .imageView = color->getImageView(),
                                                    .imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                                    .loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR,
                                                    .storeOp = VK_ATTACHMENT_STORE_OP_STORE,
                                                    .clearValue = {.color = {.float32 = {0.0f, 0.0f, 1.0f, 1.0f}}}};
    // Cleared to 1.0, the far end of the range, so that both triangles, at 0.8 and 0.2, lie in
    // front of the background. Nothing reads the depth after rendering, so it need not be stored.
    const VkRenderingAttachmentInfo depthAttachment{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
                                                    .imageView = depth->getImageView(),
                                                    .imageLayout = VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
                                                    .loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR,
                                                    .storeOp = VK_ATTACHMENT_STORE_OP_DONT_CARE,
                                                    .clearValue = {.depthStencil = {1.0f, 0}}};
    const VkRenderingInfo rendering{.sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
                                    .renderArea = {{0, 0}, {size, size}},
                                    .layerCount = 1,
                                    .colorAttachmentCount = 1,
                                    .pColorAttachments = &colorAttachment,
                                    .pDepthAttachment = &depthAttachment};
    vkCmdBeginRendering(cmd, &rendering);
    // The height is positive, so NDC y -1 is row 0 and rows grow with y, as pixel() assumes.
    const VkViewport viewport{0.0f, 0.0f, float(size), float(size), 0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, {size, size}};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);
    const VkDeviceSize offset = 0;
    const VkBuffer vertexHandle = vertexBuffer->getHandle();
    // One bind serves both draws, since binding a pipeline again leaves the vertex buffers bound.
    vkCmdBindVertexBuffers(cmd, 0, 1, &vertexHandle, &offset);

    // The near triangle first: the far one drawn afterwards must lose where they overlap.
    FrameContext slotOne{.frameIndex = 1};
    // Binds set 1, whose block places the triangle on the left at depth 0.2.
    pipeline->bind(slotOne, cmd);
    pipeline->pushConstants(red.data(), cmd, 0);
    vkCmdDraw(cmd, 3, 1, 0, 0);
    FrameContext slotZero{.frameIndex = 0};
    // Binding again with frameIndex 0 switches to the other set. The draw already recorded keeps
    // the set and the colour that were current when it was recorded.
    pipeline->bind(slotZero, cmd);
    pipeline->pushConstants(green.data(), cmd, 0);
    vkCmdDraw(cmd, 3, 1, 0, 0);
    // Rendering has to end first: an image copy is not allowed inside it.
    vkCmdEndRendering(cmd);

    // No Discard this time, because the rendered pixels must survive the change of layout. The
    // transition also makes the copy wait for the colour writes.
    color->transition(
        cmd, {VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_2_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_2_COPY_BIT});
    // Row length and image height stay zero, which means tightly packed: each row takes 64 * 4 =
    // 256 bytes, and at() below relies on that.
    const VkBufferImageCopy region{.imageSubresource = color->getSubresourceLayers(), .imageExtent = {size, size, 1}};
    vkCmdCopyImageToBuffer(cmd, color->getHandle(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, colorReadBack->getHandle(), 1,
                           &region);
  });

  const auto pixels = readBack(*colorReadBack);
  // Row times width plus column, four bytes each: at(-0.4, -0.3) is column 19 of row 22, so byte
  // (22 * 64 + 19) * 4 = 5708.
  const auto at = [&](float x, float y) {
    const size_t index = (size_t(pixel(y)) * size + pixel(x)) * 4;
    return Rgba{pixels[index], pixels[index + 1], pixels[index + 2], pixels[index + 3]};
  };
  constexpr Rgba redPixel{255, 0, 0, 255};
  constexpr Rgba greenPixel{0, 255, 0, 255};
  constexpr Rgba clearPixel{0, 0, 255, 255};
  // Near the triangles' base, the left one spans x -0.6 .. 0.1 and the right one -0.1 .. 0.6.
  EXPECT_EQ(at(-0.4f, -0.3f), redPixel) << "left triangle only (frame slot 1's set)";
  // If both draws had used the same set, the triangles would coincide and either this sample or
  // the one before it would show the clear colour.
  EXPECT_EQ(at(0.4f, -0.3f), greenPixel) << "right triangle only (frame slot 0's set)";
  // Green was drawn last, so without a depth test this pixel would be green.
  EXPECT_EQ(at(0.0f, -0.3f), redPixel) << "overlap: the nearer triangle wins the depth test";
  EXPECT_EQ(at(0.9f, -0.3f), clearPixel) << "outside both";
  EXPECT_EQ(at(0.0f, 0.8f), clearPixel) << "above both";
}

// Uploads level 0, has the image generate the rest, then copies each generated level into a buffer
// of its own and compares every texel.
TEST(Render, GeneratedMipChainReachesTheSmallestLevel) {
  auto& gpu = GpuTestContext::get();
  // The sides differ so that the height reaches 1 a level before the width does, which exercises
  // the clamp to one texel.
  constexpr uint32_t width = 16;
  constexpr uint32_t height = 8;
  const auto texture = Image::create({.width = width,
                                      .height = height,
                                      .usage = VK_IMAGE_USAGE_SAMPLED_BIT,
                                      .format = VK_FORMAT_R8G8B8A8_UNORM,
                                      .generateMipmaps = true,
                                      .name = "Texture",
                                      .device = testDevice()})
                           .value();
  // Halving the longer side gives 16, 8, 4, 2, 1, hence five levels. The loops below rely on this
  // count, so the test stops if it is wrong.
  ASSERT_EQ(texture->getMipLevels(), 5u);

  // Every texel of level 0 has the same colour, so every level of the chain must have it too,
  // whichever texels the blits pick.
  constexpr Rgba texel{10, 200, 30, 255};
  std::vector<uint8_t> levelZero;
  for (uint32_t i = 0; i < width * height; ++i)
    levelZero.insert(levelZero.end(), texel.begin(), texel.end());
  const auto staging = makeBuffer(levelZero.size(), 0, true, "TextureStaging");
  staging->setData(levelZero.data(), levelZero.size(), 0);

  // Levels 1 .. 4 are 8x4, 4x2, 2x1 and 1x1: read back each one.
  std::vector<std::shared_ptr<Buffer>> levels;
  for (uint32_t level = 1; level < 5; ++level) {
    // At level 4 the height would be 8 >> 4 = 0, so it is clamped to 1. The buffers come to 128,
    // 32, 8 and 4 bytes.
    const uint32_t w = std::max(1u, width >> level);
    const uint32_t h = std::max(1u, height >> level);
    levels.push_back(makeBuffer(VkDeviceSize(w) * h * 4, 0, true, "LevelReadBack"));
  }

  gpu.immediateSubmit([&](const vk::CommandBuffer& cmd) {
    const ImageState uploaded{VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                              VK_PIPELINE_STAGE_2_COPY_BIT};
    texture->transition(cmd, uploaded, Contents::Discard);
    const VkBufferImageCopy upload{.imageSubresource = texture->getSubresourceLayers(),
                                   .imageExtent = {width, height, 1}};
    vkCmdCopyBufferToImage(cmd, staging->getHandle(), texture->getHandle(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                           &upload);

    // The state passed here is the one the image is to end in. It must match the layout named by
    // the copies below, which read every generated level.
    texture->generateMipmaps(cmd, ImageState{VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_2_TRANSFER_READ_BIT,
                                             VK_PIPELINE_STAGE_2_COPY_BIT});

    // Each copy needs the extent of its own level, computed as for the buffers. Level 0 has no
    // buffer, so level n goes to index n - 1.
    for (uint32_t level = 1; level < 5; ++level) {
      const VkBufferImageCopy region{.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1},
                                     .imageExtent = {std::max(1u, width >> level), std::max(1u, height >> level), 1}};
      vkCmdCopyImageToBuffer(cmd, texture->getHandle(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                             levels[level - 1]->getHandle(), 1, &region);
    }
  });

  for (uint32_t level = 1; level < 5; ++level) {
    const auto bytes = readBack(*levels[level - 1]);
    for (size_t i = 0; i < bytes.size(); i += 4)
      ASSERT_EQ((Rgba{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]}), texel)
          << "level " << level << ", texel " << i / 4;
  }
}

} // namespace
} // namespace orvo::rhi
