#pragma once

#include "Device.h"
#include "Error.h"
#include "ImageState.h"
#include "Vulkan.h"

#include <vk_mem_alloc.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvo::rhi {

// Creation record of a 2D image (optionally layered or a cube).
struct ImageInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  VkImageUsageFlags usage = 0; // transfer source and destination are always added
  VkFormat format = VK_FORMAT_UNDEFINED;
  bool generateMipmaps = false; // full mip chain; the blits are recorded with Image::generateMipmaps
  VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
  std::string_view name; // copied into the image
  std::shared_ptr<Device> device;
  VkImageCreateFlags flags = 0; // e.g. VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT
  uint32_t layers = 1;          // 6 for a cube
};

// Depth and/or stencil for the depth-stencil formats, colour for every other defined format.
VkImageAspectFlags aspectMaskForFormat(VkFormat format);

// floor(log2(max(width, height))) + 1 with a mip chain, else 1.
uint32_t mipLevelCount(uint32_t width, uint32_t height, bool generateMipmaps);

// Cube only for exactly six cube-compatible layers; otherwise 2D or 2D array by layer count.
VkImageViewType imageViewType(uint32_t layers, VkImageCreateFlags flags);

// The create-info handed to the allocator for `info` with `mipLevels` levels.
VkImageCreateInfo imageCreateInfo(const ImageInfo& info, uint32_t mipLevels);

// One recorded step of a mip chain: a barrier or a blit from the previous level.
using MipmapCommand = std::variant<VkImageMemoryBarrier2, VkImageBlit2>;

// Every barrier and blit that builds the mip chain of layer 0 from level 0, in recording order.
// `before` is the state every level is in (undefined when absent); `after` is the state every
// level ends in (shader read when absent).
std::vector<MipmapCommand> mipmapCommands(VkImage image, VkExtent2D extent, uint32_t mipLevels,
                                          VkImageAspectFlags aspect, std::optional<ImageState> before,
                                          std::optional<ImageState> after);

// A GPU image with its own allocation and one view over all its levels and layers. It knows the
// state its last recorded barrier left it in (every level and layer alike), so a barrier is asked
// for by the state wanted next. Command buffers run in the order they are recorded in, one frame
// after another, so the state tracked at recording is the state the GPU finds.
class Image {
public:
  static std::expected<std::shared_ptr<Image>, Error> create(const ImageInfo& info);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Records the barrier from the tracked state to `next` over the whole image; `next` is tracked.
  void transition(VkCommandBuffer commandBuffer, const ImageState& next, Contents contents = Contents::Keep);
  // The same barrier, returned for the caller to record with others; `next` is tracked.
  VkImageMemoryBarrier2 barrierTo(const ImageState& next, Contents contents = Contents::Keep);
  // The same change of layout made at once by the host (host image copy); nothing GPU-side may
  // be using the image.
  void transitionOnHost(const ImageState& next);

  // Records the mip chain of layer 0 into `cmd` from the tracked state (see mipmapCommands);
  // every level ends in `after`.
  void generateMipmaps(const vk::CommandBuffer& cmd, const ImageState& after);

  VkImage getHandle() const { return handle; }
  VkImageView getImageView() const { return view; }
  VkFormat getFormat() const { return format; }
  VkExtent2D getExtent() const { return extent; }
  uint32_t getMipLevels() const { return mipLevels; }
  VkImageAspectFlags getAspect() const { return aspect; }
  VkSampleCountFlagBits getSamples() const { return samples; }
  const VkImageSubresourceRange& getSubresourceRange() const { return subresourceRange; }
  const VkImageSubresourceLayers& getSubresourceLayers() const { return subresourceLayers; }
  const std::string& getName() const { return name; }
  const ImageState& getState() const { return state; }

private:
  explicit Image(std::shared_ptr<Device> device);

  VkFormat format = VK_FORMAT_UNDEFINED;
  VkExtent2D extent{};
  VkImageAspectFlags aspect = 0;
  uint32_t mipLevels = 1;
  VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
  VkImageSubresourceRange subresourceRange{};
  VkImageSubresourceLayers subresourceLayers{};
  std::string name;
  ImageState state;
  VkImage handle = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  VmaAllocation allocation = VK_NULL_HANDLE;
  VmaAllocationInfo allocationInfo{};
  std::shared_ptr<Device> device;
};

} // namespace orvo::rhi
