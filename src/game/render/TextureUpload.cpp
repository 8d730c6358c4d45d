/*
 * Gets pixels from host memory into sampled images by one of two paths. The caller picks the path,
 * for which uploadPathFor asks the device, and hands it to uploadTexture or uploadCubemap. The
 * host path writes level 0 directly and then submits GPU work only for the mip levels or the final
 * state; the staging path fills a buffer and records transition, copy and finish in one
 * submission. The path also sets the image's usage, so it must be settled before the image is
 * created.
 */
#include "TextureUpload.h"

#include "framework/rhi/Buffer.h"
#include "framework/FatalError.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <vector>

namespace orvo {

namespace {

constexpr rhi::ImageState kCopyTargetState{VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                                           VK_PIPELINE_STAGE_2_TRANSFER_BIT};
// Level 0 after the host wrote it: already in the layout the shaders read, touched by no GPU work.
constexpr rhi::ImageState kHostWrittenState{VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0, VK_PIPELINE_STAGE_2_NONE};

std::shared_ptr<rhi::Image> createImage(const rhi::ImageInfo& info) {
  auto image = rhi::Image::create(info);
  if (!image)
    fatalError(fmt::format("Failed to create image {}: {}", info.name, image.error().message));
  return *image;
}

std::shared_ptr<rhi::Buffer> stagingBuffer(const rhi::VulkanContext& context, size_t bytes) {
  auto buffer = rhi::Buffer::create(
      {.size = bytes, .usage = 0, .hostVisible = true, .name = "Unknown Buffer", .device = context.getDevice()});
  if (!buffer)
    fatalError("Failed to create the staging buffer: {}", buffer.error().message);
  return *buffer;
}

// Moves the image to SHADER_READ_ONLY_OPTIMAL on the host, then writes level 0 of each layer from
// host memory.
void hostCopy(const rhi::VulkanContext& context, rhi::Image& image, std::span<const PixelData> layers) {
  const vk::Device device(context.getDevice()->getHandle());
  const uint32_t layerCount = static_cast<uint32_t>(layers.size());
  // The transition comes first because the copy below names this layout as the one the image is
  // already in.
  image.transitionOnHost(kHostWrittenState);

  // One region per layer, all passed in a single call. Zero for the row length and image height
  // means the rows are tightly packed, as PixelData promises.
  std::vector<VkMemoryToImageCopy> regions;
  for (uint32_t layer = 0; layer < layerCount; ++layer) {
    const PixelData& data = layers[layer];
    regions.push_back({.sType = VK_STRUCTURE_TYPE_MEMORY_TO_IMAGE_COPY,
                       .pHostPointer = data.pixels,
                       .memoryRowLength = 0,
                       .memoryImageHeight = 0,
                       .imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, layer, 1},
                       .imageOffset = {0, 0, 0},
                       .imageExtent = {data.width, data.height, 1}});
  }
  const VkCopyMemoryToImageInfo copy{.sType = VK_STRUCTURE_TYPE_COPY_MEMORY_TO_IMAGE_INFO,
                                     .dstImage = image.getHandle(),
                                     .dstImageLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                     .regionCount = static_cast<uint32_t>(regions.size()),
                                     .pRegions = regions.data()};
  // The host does this copy itself, so the pixels are no longer needed once the call returns.
  device.copyMemoryToImage(vk::CopyMemoryToImageInfo(copy));
}

// Copies one face size of the staging buffer into each layer's level 0.
void copyFromStaging(VkCommandBuffer commandBuffer, const rhi::Buffer& staging, const rhi::Image& image,
                     std::span<const PixelData> layers) {
  std::vector<VkBufferImageCopy> regions;
  // The offsets add up in layer order, exactly as fillStaging packs the layers; changing one
  // without the other would mix the faces up. For 512 x 512 faces of four bytes a pixel, each
  // takes 1,048,576 bytes and layer 2 starts at 2,097,152.
  VkDeviceSize offset = 0;
  for (uint32_t layer = 0; layer < layers.size(); ++layer) {
    regions.push_back({.bufferOffset = offset,
                       .bufferRowLength = 0,
                       .bufferImageHeight = 0,
                       .imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, layer, 1},
                       .imageOffset = {0, 0, 0},
                       .imageExtent = {layers[layer].width, layers[layer].height, 1}});
    offset += layers[layer].byteSize();
  }
  vkCmdCopyBufferToImage(commandBuffer, staging.getHandle(), image.getHandle(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                         static_cast<uint32_t>(regions.size()), regions.data());
}

std::shared_ptr<rhi::Buffer> fillStaging(const rhi::VulkanContext& context, std::span<const PixelData> layers) {
  // The sizes are summed first because the buffer is created once, at its full size, before any
  // layer is written.
  size_t total = 0;
  for (const PixelData& layer : layers)
    total += layer.byteSize();
  auto staging = stagingBuffer(context, total);
  size_t offset = 0;
  for (const PixelData& layer : layers) {
    staging->setData(layer.pixels, layer.byteSize(), offset);
    offset += layer.byteSize();
  }
  return staging;
}

// A sampled image written by the host, or a copy target of the GPU.
VkImageUsageFlags uploadUsage(UploadPath path) {
  // Vulkan wants each kind of write declared when the image is created, so this must be given the
  // same path as the upload that follows.
  return VK_IMAGE_USAGE_SAMPLED_BIT |
         (path == UploadPath::HostCopy ? VK_IMAGE_USAGE_HOST_TRANSFER_BIT : VK_IMAGE_USAGE_TRANSFER_DST_BIT);
}

} // namespace

// Decides from plain values without asking the device, which uploadPathFor does for it. Staging is
// the answer whenever any one condition fails.
UploadPath chooseUploadPath(bool hostImageCopySupported, VkFormatFeatureFlags2 optimalTilingFeatures,
                            std::span<const std::string> activeToolNames) {
  // Both are needed: a device may offer host copies and still not support them for this format in
  // optimal tiling.
  if (!hostImageCopySupported || (optimalTilingFeatures & VK_FORMAT_FEATURE_2_HOST_IMAGE_TRANSFER_BIT) == 0)
    return UploadPath::Staging;
  // The whole name must match, including its case; a tool that reports itself differently does not
  // change the path.
  if (std::ranges::find(activeToolNames, kToolWithoutHostImageCopy) != activeToolNames.end())
    return UploadPath::Staging;
  return UploadPath::HostCopy;
}

UploadPath uploadPathFor(const rhi::Device& device, VkFormat format) {
  // Chained through pNext so that one query fills both structures. The host transfer bit exists
  // only in the 64-bit feature flags, which the older structure does not carry.
  VkFormatProperties3 properties3{.sType = VK_STRUCTURE_TYPE_FORMAT_PROPERTIES_3};
  VkFormatProperties2 properties{.sType = VK_STRUCTURE_TYPE_FORMAT_PROPERTIES_2, .pNext = &properties3};
  vkGetPhysicalDeviceFormatProperties2(device.getPhysicalDevice(), format, &properties);

  std::vector<std::string> tools;
  // Without the device feature the answer is staging whatever tools are attached, so they are not
  // queried. The list then stays empty, which also keeps the warning below from being logged.
  if (device.hostImageCopySupported) {
    for (const auto& tool : vk::PhysicalDevice(device.getPhysicalDevice()).getToolProperties())
      tools.emplace_back(tool.name.data());
  }
  const UploadPath path = chooseUploadPath(device.hostImageCopySupported, properties3.optimalTilingFeatures, tools);
  if (std::ranges::find(tools, kToolWithoutHostImageCopy) != tools.end())
    spdlog::warn("Not using ImageHostCopy since the app is running with NVIDIA NSight Graphics. (It doesn't support "
                 "the extension yet and causes a crash.)");
  return path;
}

const char* hostImageCopyName(UploadPath path) {
  return path == UploadPath::HostCopy ? "Yes" : "No";
}

std::shared_ptr<rhi::Image> uploadTexture(rhi::VulkanContext& context, const PixelData& data, VkFormat format,
                                          std::string_view name, UploadPath path) {
  const bool host = path == UploadPath::HostCopy;
  const std::string imageName = fmt::format("Texture[{}]", name);
  auto image = createImage({.width = data.width,
                            .height = data.height,
                            .usage = uploadUsage(path),
                            .format = format,
                            .generateMipmaps = true,
                            .name = imageName,
                            .device = context.getDevice()});
  if (host) {
    // Only level 0 comes from the host. The smaller levels are made from it on the GPU, so this
    // path still needs a submission, and it must come after the copy.
    hostCopy(context, *image, std::span(&data, 1));
    context.immediateSubmit([&](const vk::CommandBuffer& cmd) { image->generateMipmaps(cmd, kShaderReadState); });
    return image;
  }

  // Held here, outside the lambda, because the GPU reads the buffer when the commands run, not
  // when they are recorded.
  const auto staging = fillStaging(context, std::span(&data, 1));
  context.immediateSubmit([&](const vk::CommandBuffer& cmd) {
    // The old contents can be discarded, since level 0 is about to be overwritten and the other
    // levels are generated from it. The copy needs the image in this layout, so the transition
    // must be recorded before it.
    image->transition(cmd, kCopyTargetState, rhi::Contents::Discard);
    copyFromStaging(cmd, *staging, *image, std::span(&data, 1));
    image->generateMipmaps(cmd, kShaderReadState);
  });
  return image;
}

std::shared_ptr<rhi::Image> uploadCubemap(rhi::VulkanContext& context, std::span<const PixelData, 6> faces,
                                          UploadPath path) {
  const bool host = path == UploadPath::HostCopy;
  // The size comes from the first face alone, while each copy uses its own face's extent, so all
  // six must agree. They must also be square, as Vulkan demands of cube images, and hold four
  // bytes a pixel to suit the fixed format.
  auto image = createImage({.width = faces[0].width,
                            .height = faces[0].height,
                            .usage = uploadUsage(path),
                            .format = VK_FORMAT_R8G8B8A8_UNORM,
                            .generateMipmaps = false,
                            .name = "Cubemap[cubemap]",
                            .device = context.getDevice(),
                            .flags = VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT,
                            .layers = 6});
  if (host) {
    hostCopy(context, *image, faces);
    // The layout is already the one the shaders read; this replaces the host-written state's empty
    // access and stage with those of shader reads.
    context.immediateSubmit([&](const vk::CommandBuffer& cmd) { image->transition(cmd, kShaderReadState); });
    return image;
  }

  const auto staging = fillStaging(context, faces);
  context.immediateSubmit([&](const vk::CommandBuffer& cmd) {
    image->transition(cmd, kCopyTargetState, rhi::Contents::Discard);
    copyFromStaging(cmd, *staging, *image, faces);
    // With no mip levels to generate, a plain transition brings the image to its final state.
    image->transition(cmd, kShaderReadState);
  });
  return image;
}

} // namespace orvo
