/*
 * Keeps an image that passes draw into, replaces it when the size changes and describes it as an
 * attachment for dynamic rendering. The constructor and follow both go through create, which
 * renews the image and its per-layer views together. Whether the format has a colour aspect
 * decides the usage flag, the layout and the drawing state alike. Barriers are left to the image,
 * which tracks its state.
 */
#include "RenderTarget.h"

#include "framework/FatalError.h"

#include <fmt/format.h>

#include <utility>

namespace orvo::rhi {

RenderTarget::RenderTarget(RenderTargetInfo targetInfo, VkExtent2D extent) : info(std::move(targetInfo)) {
  create(extent, info.name);
}

bool RenderTarget::isDepth() const {
  // Tests for a missing colour bit, so a mask with depth, stencil or both gives true.
  return (aspectMaskForFormat(info.format) & VK_IMAGE_ASPECT_COLOR_BIT) == 0;
}

VkImageLayout RenderTarget::attachmentLayout() const {
  return drawingState().layout;
}

const ImageState& RenderTarget::drawingState() const {
  return isDepth() ? kDepthAttachmentState : kColorAttachmentState;
}

void RenderTarget::create(VkExtent2D extent, const std::string& name) {
  const VkImageUsageFlags drawn =
      isDepth() ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
  // The views go before the image they look at.
  layerViews.clear();
  auto created = Image::create({.width = extent.width,
                                .height = extent.height,
                                .usage = drawn | info.usage,
                                .format = info.format,
                                .generateMipmaps = false,
                                .name = name,
                                .device = info.device,
                                .layers = info.layers});
  if (!created) {
    Error error = created.error();
    error.message = fmt::format("Failed to create the render target: {}", errorText(name + ": " + error.message));
    throw Failure(std::move(error));
  }
  // This drops the hold on the old image, which is destroyed here if nobody else shares it.
  image = *created;
  // An empty layerViews marks a single-layer target, and layerAttachment relies on that.
  if (info.layers == 1)
    return;
  const vk::Device device(info.device->getHandle());
  // Each view covers mip level 0 of one layer: 3 layers give views with base layers 0, 1 and 2.
  for (uint32_t layer = 0; layer < info.layers; ++layer) {
    const VkImageViewCreateInfo viewInfo{.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO,
                                         .image = image->getHandle(),
                                         .viewType = VK_IMAGE_VIEW_TYPE_2D,
                                         .format = info.format,
                                         .components = {},
                                         .subresourceRange = {image->getAspect(), 0, 1, layer, 1}};
    layerViews.push_back(device.createImageViewUnique(vk::ImageViewCreateInfo(viewInfo)));
  }
}

// The GpuIdle argument is not read; it makes the caller present one, since create may destroy an
// image the GPU could otherwise still use. Attachment infos taken before a change name the old
// view and must be taken again.
bool RenderTarget::follow(VkExtent2D extent, const GpuIdle&) {
  if (extent.width == getExtent().width && extent.height == getExtent().height)
    return false;
  create(extent, info.name + "_Resized");
  return true;
}

void RenderTarget::transition(VkCommandBuffer commandBuffer, const ImageState& next, Contents contents) {
  image->transition(commandBuffer, next, contents);
}

VkImageMemoryBarrier2 RenderTarget::barrierTo(const ImageState& next, Contents contents) {
  return image->barrierTo(next, contents);
}

VkRenderingAttachmentInfo RenderTarget::attachment(VkAttachmentLoadOp load, VkClearValue clear) const {
  // The layout is the one for drawing, whatever state the image is in, so the transition has to be
  // recorded first. `clear` counts only when `load` is the clear operation.
  return {.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
          .imageView = image->getImageView(),
          .imageLayout = attachmentLayout(),
          .loadOp = load,
          .storeOp = VK_ATTACHMENT_STORE_OP_STORE,
          .clearValue = clear};
}

VkRenderingAttachmentInfo RenderTarget::layerAttachment(uint32_t layer, VkAttachmentLoadOp load,
                                                        VkClearValue clear) const {
  VkRenderingAttachmentInfo layerInfo = attachment(load, clear);
  // A single-layer target uses the image's own view whatever `layer` is; on a layered one, at()
  // throws for a layer past the end.
  if (!layerViews.empty())
    layerInfo.imageView = *layerViews.at(layer);
  return layerInfo;
}

void RenderTarget::beginDepthRendering(VkCommandBuffer commandBuffer, uint32_t layer) const {
  const VkExtent2D extent = getExtent();
  const VkViewport viewport{0.0f, 0.0f, static_cast<float>(extent.width), static_cast<float>(extent.height),
                            0.0f, 1.0f};
  const VkRect2D area{{0, 0}, extent};
  vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
  vkCmdSetScissor(commandBuffer, 0, 1, &area);
  const VkRenderingAttachmentInfo depth = layerAttachment(layer, VK_ATTACHMENT_LOAD_OP_CLEAR, kFarDepthClear);
  // Rendering is left open: the caller draws and then records vkCmdEndRendering.
  beginRendering(commandBuffer, area, nullptr, &depth);
}

std::shared_ptr<Image> RenderTarget::release() && {
  // The views go first because the new owner may destroy the image at any time. Afterwards `image`
  // is null, so getExtent and attachment must not be called.
  layerViews.clear();
  return std::move(image);
}

RenderTarget windowDepthTarget(std::shared_ptr<Device> device, VkExtent2D extent) {
  return RenderTarget({.format = kDepthFormat, .name = "BasicPipeline_DepthBuffer", .device = std::move(device)},
                      extent);
}

void beginRendering(VkCommandBuffer commandBuffer, const VkRect2D& area, const VkRenderingAttachmentInfo* color,
                    const VkRenderingAttachmentInfo* depth) {
  // The colour count follows the pointer, so a null `color` gives 0 attachments, as
  // beginDepthRendering needs.
  const VkRenderingInfo rendering{.sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
                                  .renderArea = area,
                                  .layerCount = 1,
                                  .colorAttachmentCount = color != nullptr ? 1u : 0u,
                                  .pColorAttachments = color,
                                  .pDepthAttachment = depth};
  vkCmdBeginRendering(commandBuffer, &rendering);
}

} // namespace orvo::rhi
