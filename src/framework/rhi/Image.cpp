/*
 * Creates 2D images with their own memory and one view, moves them between layouts, and fills mip
 * chains by blitting each level from the one before. Image::create works out aspect, level count
 * and view type with the free functions and stores them for later barriers. Each barrier starts
 * from the tracked state and replaces it while recording, so calls must come in the order the GPU
 * will run them. Mip commands are first built as plain data, then recorded by
 * Image::generateMipmaps.
 */
#include "Image.h"

#include "ResultName.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

namespace orvo::rhi {

// The result goes into the view, the barriers and the blits alike. Any format not listed falls
// through to colour, so a further depth or stencil format needs its own case here.
VkImageAspectFlags aspectMaskForFormat(VkFormat format) {
  switch (format) {
  case VK_FORMAT_UNDEFINED:
    return 0;
  case VK_FORMAT_D16_UNORM:
  case VK_FORMAT_X8_D24_UNORM_PACK32:
  case VK_FORMAT_D32_SFLOAT:
    return VK_IMAGE_ASPECT_DEPTH_BIT;
  case VK_FORMAT_S8_UINT:
    return VK_IMAGE_ASPECT_STENCIL_BIT;
  case VK_FORMAT_D16_UNORM_S8_UINT:
  case VK_FORMAT_D24_UNORM_S8_UINT:
  case VK_FORMAT_D32_SFLOAT_S8_UINT:
    return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
  default:
    return VK_IMAGE_ASPECT_COLOR_BIT;
  }
}

// The larger side decides, so the chain runs until both sides are 1: 800x600 gives bit_width(800)
// = 10 levels, 800, 400, 200 and so on down to 1.
uint32_t mipLevelCount(uint32_t width, uint32_t height, bool generateMipmaps) {
  if (!generateMipmaps)
    return 1;
  // bit_width(n) is floor(log2(n)) + 1; a zero extent still counts as one level.
  return std::max<uint32_t>(1, static_cast<uint32_t>(std::bit_width(std::max(width, height))));
}

// Twelve cube-compatible layers give a 2D array, not a cube array, and so do six layers without
// the flag.
VkImageViewType imageViewType(uint32_t layers, VkImageCreateFlags flags) {
  if (layers == 6 && (flags & VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT) != 0)
    return VK_IMAGE_VIEW_TYPE_CUBE;
  return layers == 1 ? VK_IMAGE_VIEW_TYPE_2D : VK_IMAGE_VIEW_TYPE_2D_ARRAY;
}

// The transfer bits are added because the mip blits read from and write to this same image. The
// undefined initial layout matches a default ImageState, so the first barrier names the right old
// layout.
VkImageCreateInfo imageCreateInfo(const ImageInfo& info, uint32_t mipLevels) {
  return {.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
          .flags = info.flags,
          .imageType = VK_IMAGE_TYPE_2D,
          .format = info.format,
          .extent = {info.width, info.height, 1},
          .mipLevels = mipLevels,
          .arrayLayers = info.layers,
          .samples = info.samples,
          .tiling = VK_IMAGE_TILING_OPTIMAL,
          .usage = info.usage | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
          .sharingMode = VK_SHARING_MODE_EXCLUSIVE,
          .initialLayout = VK_IMAGE_LAYOUT_UNDEFINED};
}

namespace {

VkImageMemoryBarrier2 mipBarrier(VkImage image, VkImageAspectFlags aspect, uint32_t baseLevel, uint32_t levelCount,
                                 const ImageState& from, const ImageState& to) {
  return imageBarrier(image, {aspect, baseLevel, levelCount, 0, 1}, from, to);
}

// Far corner of a level's blit box. The shorter side reaches zero first and is held at 1: 256x16
// at level 5 gives 8x1, since 16 >> 5 is 0. Depth is 1 because a 2D image is one slice.
VkOffset3D levelExtent(VkExtent2D extent, uint32_t level) {
  return {static_cast<int32_t>(std::max(1u, extent.width >> level)),
          static_cast<int32_t>(std::max(1u, extent.height >> level)), 1};
}

} // namespace

std::vector<MipmapCommand> mipmapCommands(VkImage image, VkExtent2D extent, uint32_t mipLevels,
                                          VkImageAspectFlags aspect, std::optional<ImageState> before,
                                          std::optional<ImageState> after) {
  // These two layouts must stay equal to the ones Image::generateMipmaps names in its blit call.
  constexpr ImageState blitSource{VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_2_TRANSFER_READ_BIT,
                                  VK_PIPELINE_STAGE_2_BLIT_BIT};
  constexpr ImageState blitTarget{VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                                  VK_PIPELINE_STAGE_2_BLIT_BIT};
  const ImageState shaderRead{VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                              VK_ACCESS_2_SHADER_READ_BIT | VK_ACCESS_2_SHADER_WRITE_BIT,
                              VK_PIPELINE_STAGE_2_ALL_GRAPHICS_BIT};

  // Without a `before` the old layout is undefined, which lets the driver drop the contents; a
  // caller whose level 0 already holds pixels must pass its state.
  const ImageState start = before.value_or(ImageState{});
  std::vector<MipmapCommand> commands;
  // One opening barrier, three commands for each level after the first and one closing barrier
  // make 3n - 1 entries, 29 for ten levels, so the vector does not reallocate.
  commands.reserve(3 * static_cast<size_t>(mipLevels));
  commands.emplace_back(mipBarrier(image, aspect, 0, 1, start, blitSource));
  for (uint32_t level = 1; level < mipLevels; ++level) {
    commands.emplace_back(mipBarrier(image, aspect, level, 1, start, blitTarget));
    commands.emplace_back(VkImageBlit2{.sType = VK_STRUCTURE_TYPE_IMAGE_BLIT_2,
                                       .srcSubresource = {aspect, level - 1, 0, 1},
                                       .srcOffsets = {{0, 0, 0}, levelExtent(extent, level - 1)},
                                       .dstSubresource = {aspect, level, 0, 1},
                                       .dstOffsets = {{0, 0, 0}, levelExtent(extent, level)}});
    // The level just written is read by the next round's blit, so its write must finish and its
    // layout change first. The last level is turned too, which leaves the whole chain in one
    // state.
    commands.emplace_back(mipBarrier(image, aspect, level, 1, blitTarget, blitSource));
  }
  // One barrier can cover the chain because every level is now a blit source. With a single level
  // there are no blits, only the opening barrier and this one.
  commands.emplace_back(mipBarrier(image, aspect, 0, mipLevels, blitSource, after.value_or(shaderRead)));
  return commands;
}

Image::Image(std::shared_ptr<Device> owner) : device(std::move(owner)) {}

std::expected<std::shared_ptr<Image>, Error> Image::create(const ImageInfo& info) {
  const std::string what = fmt::format("Image {}", info.name);
  // Checked before anything else because the later steps and the destructor all go through the
  // device. The code stays VK_SUCCESS since no Vulkan call has failed; the message carries the
  // reason.
  if (!info.device)
    return std::unexpected(Error{what, VK_SUCCESS, "Failed to create Image: Device is null"});

  // Owned from here on, so an error or exception below releases whatever was already created.
  std::shared_ptr<Image> image(new Image(info.device));
  image->format = info.format;
  image->extent = {info.width, info.height};
  image->aspect = aspectMaskForFormat(info.format);
  image->mipLevels = mipLevelCount(info.width, info.height, info.generateMipmaps);
  image->samples = info.samples;
  // The range spans all levels and layers, for the view and the whole-image barriers. The layers
  // record below names level 0 only, as a copy region addresses a single level.
  image->subresourceRange = {image->aspect, 0, image->mipLevels, 0, info.layers};
  image->subresourceLayers = {image->aspect, 0, 0, info.layers};
  image->name = info.name;

  const VkImageCreateInfo createInfo = imageCreateInfo(info, image->mipLevels);
  const VmaAllocationCreateInfo allocationCreateInfo{.usage = VMA_MEMORY_USAGE_AUTO};
  if (const VkResult result = vmaCreateImage(info.device->getAllocator(), &createInfo, &allocationCreateInfo,
                                             &image->handle, &image->allocation, &image->allocationInfo);
      result != VK_SUCCESS)
    return std::unexpected(Error{what, result, resultName(result)});
  info.device->setDebugName(VK_OBJECT_TYPE_IMAGE, reinterpret_cast<uint64_t>(image->handle), image->name);

  const VkImageViewCreateInfo viewInfo{.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO,
                                       .image = image->handle,
                                       .viewType = imageViewType(info.layers, info.flags),
                                       .format = info.format,
                                       .components = {},
                                       .subresourceRange = image->subresourceRange};
  // A failure here leaves as an exception rather than as an Error, and the shared pointer then
  // releases the image and its memory.
  image->view = vk::Device(info.device->getHandle()).createImageView(vk::ImageViewCreateInfo(viewInfo));
  info.device->setDebugName(VK_OBJECT_TYPE_IMAGE_VIEW, reinterpret_cast<uint64_t>(image->view),
                            fmt::format("{}-View", image->name));
  return image;
}

// Also runs for an image that create left half built, hence the null checks. The view goes before
// the image it refers to, and the device member outlives this body. The GPU must have finished
// with the image.
Image::~Image() {
  if (view != VK_NULL_HANDLE)
    vkDestroyImageView(device->getHandle(), view, nullptr);
  if (handle != VK_NULL_HANDLE || allocation != VK_NULL_HANDLE)
    vmaDestroyImage(device->getAllocator(), handle, allocation);
}

void Image::transition(VkCommandBuffer commandBuffer, const ImageState& next, Contents contents) {
  recordBarrier(commandBuffer, barrierTo(next, contents));
}

// Discard replaces the old layout only; stage and access stay, so the next use still waits for the
// previous one. The new state is tracked at once, so a returned barrier that is never recorded
// would make the following one start from a wrong layout.
VkImageMemoryBarrier2 Image::barrierTo(const ImageState& next, Contents contents) {
  ImageState current = state;
  if (contents == Contents::Discard)
    current.layout = VK_IMAGE_LAYOUT_UNDEFINED;
  const VkImageMemoryBarrier2 barrier = imageBarrier(handle, subresourceRange, current, next);
  state = next;
  return barrier;
}

// Only layouts are passed, as the change is complete when the call returns. Vulkan requires the
// image to have host transfer usage, which imageCreateInfo does not add, so it must come from
// ImageInfo::usage.
void Image::transitionOnHost(const ImageState& next) {
  const VkHostImageLayoutTransitionInfo transition{.sType = VK_STRUCTURE_TYPE_HOST_IMAGE_LAYOUT_TRANSITION_INFO,
                                                   .image = handle,
                                                   .oldLayout = state.layout,
                                                   .newLayout = next.layout,
                                                   .subresourceRange = subresourceRange};
  vk::Device(device->getHandle()).transitionImageLayout(vk::HostImageLayoutTransitionInfo(transition));
  state = next;
}

void Image::generateMipmaps(const vk::CommandBuffer& cmd, const ImageState& after) {
  const VkCommandBuffer commandBuffer = cmd;
  // The commands are built from the state before the loop and recorded directly, so the tracked
  // state is set once, after the last of them.
  for (const MipmapCommand& command : mipmapCommands(handle, extent, mipLevels, aspect, state, after)) {
    if (const auto* barrier = std::get_if<VkImageMemoryBarrier2>(&command)) {
      recordBarrier(commandBuffer, *barrier);
    } else {
      // Source and target are the same image but different levels, which is why the two layouts
      // can differ. Nearest filtering takes one source texel for each target texel instead of
      // averaging, and is the only filter Vulkan allows for depth and stencil blits.
      const VkBlitImageInfo2 blit{.sType = VK_STRUCTURE_TYPE_BLIT_IMAGE_INFO_2,
                                  .srcImage = handle,
                                  .srcImageLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                  .dstImage = handle,
                                  .dstImageLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                  .regionCount = 1,
                                  .pRegions = &std::get<VkImageBlit2>(command),
                                  .filter = VK_FILTER_NEAREST};
      vkCmdBlitImage2(commandBuffer, &blit);
    }
  }
  state = after;
}

} // namespace orvo::rhi
