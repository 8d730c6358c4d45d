#pragma once

#include "Device.h"
#include "Image.h"
#include "ImageState.h"

#include <memory>
#include <string>

namespace orvo::rhi {

// What a render target is: its format (colour or depth), how else it is used, its layers and name.
struct RenderTargetInfo {
  VkFormat format = VK_FORMAT_UNDEFINED;
  // Beyond being drawn into, which the format's aspect decides (e.g. VK_IMAGE_USAGE_SAMPLED_BIT).
  VkImageUsageFlags usage = 0;
  uint32_t layers = 1;
  std::string name;
  std::shared_ptr<Device> device;
};

// An image that passes draw into, owning it and keeping it at a size it is told to follow. It
// tracks the state its last barrier left it in, so the first use of a new image starts from
// nothing and later uses from where the last frame ended.
class RenderTarget {
public:
  // Creation failures are fatal, like every attachment's.
  RenderTarget(RenderTargetInfo info, VkExtent2D extent);

  // Makes a new image when the size changed; true if it did. Call between frames or before the
  // frame's first use: the old image is released at once.
  bool follow(VkExtent2D extent);

  // Records the barrier to `next`. With discard, the contents need not survive (a pass that
  // clears it follows), which spares the layout change from keeping them.
  void transition(VkCommandBuffer commandBuffer, const ImageState& next, bool discard = false);

  // The whole image as an attachment in its drawing layout, cleared to `clear` or loaded.
  VkRenderingAttachmentInfo attachment(VkAttachmentLoadOp load, VkClearValue clear = {}) const;

  const Image& getImage() const { return *image; }
  VkExtent2D getExtent() const { return image->getExtent(); }
  bool isDepth() const;
  const ImageState& getState() const { return state; }
  // The layout the target is drawn into: colour or depth attachment.
  VkImageLayout attachmentLayout() const;

private:
  void create(VkExtent2D extent);

  RenderTargetInfo info;
  std::shared_ptr<Image> image;
  ImageState state;
};

// Begins dynamic rendering over `area` (one layer) with at most one colour and one depth attachment.
void beginRendering(VkCommandBuffer commandBuffer, const VkRect2D& area, const VkRenderingAttachmentInfo* color,
                    const VkRenderingAttachmentInfo* depth);

} // namespace orvo::rhi
