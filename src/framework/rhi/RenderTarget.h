#pragma once

#include "Device.h"
#include "GpuIdle.h"
#include "Image.h"
#include "ImageState.h"

#include <memory>
#include <string>
#include <vector>

namespace orvo::rhi {

// The format of every depth image the passes draw and test against.
inline constexpr VkFormat kDepthFormat = VK_FORMAT_D32_SFLOAT;

// A depth attachment cleared to this starts at the far plane.
inline constexpr VkClearValue kFarDepthClear{.depthStencil = {1.0f, 0}};

// What a render target is: its format (colour or depth), how else it is used, its layers and name.
struct RenderTargetInfo {
  VkFormat format = VK_FORMAT_UNDEFINED;
  // Beyond being drawn into, which the format's aspect decides (e.g. VK_IMAGE_USAGE_SAMPLED_BIT).
  VkImageUsageFlags usage = 0;
  // Each layer is drawn into on its own (see attachment).
  uint32_t layers = 1;
  // The image's debug name; an image made anew for a new size is named "<name>_Resized".
  std::string name;
  std::shared_ptr<Device> device;
};

// An image that passes draw into, owning it and keeping it at a size it is told to follow. The
// image tracks its own state, so a new image's first use starts from nothing and later uses from
// where the last one left it.
class RenderTarget {
public:
  // Creation failures are fatal, like every attachment's.
  RenderTarget(RenderTargetInfo info, VkExtent2D extent);

  // Makes a new image when the size changed; true if it did. The old image is released at once.
  bool follow(VkExtent2D extent, const GpuIdle& gpuIdle);

  // Records the barrier to `next` (see Image::transition).
  void transition(VkCommandBuffer commandBuffer, const ImageState& next, Contents contents = Contents::Keep);
  // The same barrier, for the caller to record with others (see Image::barrierTo).
  VkImageMemoryBarrier2 barrierTo(const ImageState& next, Contents contents = Contents::Keep);

  // The image (or one of its layers) as an attachment in its drawing layout, cleared to `clear`
  // or loaded.
  VkRenderingAttachmentInfo attachment(VkAttachmentLoadOp load, VkClearValue clear = {}) const;
  VkRenderingAttachmentInfo layerAttachment(uint32_t layer, VkAttachmentLoadOp load, VkClearValue clear = {}) const;

  // Begins rendering into `layer` of a depth target alone, cleared to the far plane, over the
  // whole target, with the viewport and scissor set to it. The target must be in its drawing state.
  void beginDepthRendering(VkCommandBuffer commandBuffer, uint32_t layer = 0) const;

  const Image& getImage() const { return *image; }
  VkExtent2D getExtent() const { return image->getExtent(); }
  bool isDepth() const;
  const ImageState& getState() const { return image->getState(); }
  // The layout the target is drawn into: colour or depth attachment.
  VkImageLayout attachmentLayout() const;
  // The state in which the target is drawn into (see kColorAttachmentState, kDepthAttachmentState).
  const ImageState& drawingState() const;

  // Ends the following: the image, in the state it was left in, is the caller's from now on.
  std::shared_ptr<Image> release() &&;

private:
  void create(VkExtent2D extent, const std::string& name);

  RenderTargetInfo info;
  std::shared_ptr<Image> image;
  // One view per layer of a layered target (the image's own view covers them all).
  std::vector<vk::UniqueImageView> layerViews;
};

// The depth image of a pass drawn over the window, "BasicPipeline_DepthBuffer".
RenderTarget windowDepthTarget(std::shared_ptr<Device> device, VkExtent2D extent);

// Begins dynamic rendering over `area` (one layer) with at most one colour and one depth attachment.
void beginRendering(VkCommandBuffer commandBuffer, const VkRect2D& area, const VkRenderingAttachmentInfo* color,
                    const VkRenderingAttachmentInfo* depth);

} // namespace orvo::rhi
