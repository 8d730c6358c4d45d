#include "RenderTarget.h"

#include "FatalError.h"

#include <utility>

namespace orvo::rhi {

RenderTarget::RenderTarget(RenderTargetInfo targetInfo, VkExtent2D extent) : info(std::move(targetInfo)) {
  create(extent);
}

bool RenderTarget::isDepth() const {
  return (aspectMaskForFormat(info.format) & VK_IMAGE_ASPECT_COLOR_BIT) == 0;
}

VkImageLayout RenderTarget::attachmentLayout() const {
  return isDepth() ? VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL : VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
}

void RenderTarget::create(VkExtent2D extent) {
  const VkImageUsageFlags drawn =
      isDepth() ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
  auto created = Image::create({.width = extent.width,
                                .height = extent.height,
                                .usage = drawn | info.usage,
                                .format = info.format,
                                .generateMipmaps = false,
                                .name = info.name,
                                .device = info.device,
                                .layers = info.layers});
  if (!created)
    fatalError("Failed to create the render target: {}", info.name + ": " + created.error());
  image = *created;
  state = {};
}

bool RenderTarget::follow(VkExtent2D extent) {
  if (extent.width == getExtent().width && extent.height == getExtent().height)
    return false;
  create(extent);
  return true;
}

void RenderTarget::transition(VkCommandBuffer commandBuffer, const ImageState& next, bool discard) {
  ImageState current = state;
  if (discard)
    current.layout = VK_IMAGE_LAYOUT_UNDEFINED;
  recordBarrier(commandBuffer, imageBarrier(image->getHandle(), image->getSubresourceRange(), current, next));
  state = next;
}

VkRenderingAttachmentInfo RenderTarget::attachment(VkAttachmentLoadOp load, VkClearValue clear) const {
  return {.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
          .imageView = image->getImageView(),
          .imageLayout = attachmentLayout(),
          .loadOp = load,
          .storeOp = VK_ATTACHMENT_STORE_OP_STORE,
          .clearValue = clear};
}

void beginRendering(VkCommandBuffer commandBuffer, const VkRect2D& area, const VkRenderingAttachmentInfo* color,
                    const VkRenderingAttachmentInfo* depth) {
  const VkRenderingInfo rendering{.sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
                                  .renderArea = area,
                                  .layerCount = 1,
                                  .colorAttachmentCount = color != nullptr ? 1u : 0u,
                                  .pColorAttachments = color,
                                  .pDepthAttachment = depth};
  vkCmdBeginRendering(commandBuffer, &rendering);
}

} // namespace orvo::rhi
