/*
 * Opens dynamic rendering into one swapchain image, with the barrier and load operation the pass
 * needs. beginSwapchainRendering first moves the image through recordSwapchainTransition, unless
 * the pass is planned, and the layout it left helps decide whether earlier contents are loaded or
 * cleared.
 */
#include "SwapchainPass.h"

namespace orvo::rhi {

VkAttachmentLoadOp swapchainLoadOp(bool keepPicture, VkImageLayout previousLayout) {
  return keepPicture && previousLayout == kColorAttachmentState.layout ? VK_ATTACHMENT_LOAD_OP_LOAD
                                                                       : VK_ATTACHMENT_LOAD_OP_CLEAR;
}

VkImageLayout recordSwapchainTransition(VkCommandBuffer commandBuffer, Swapchain& swapchain, uint32_t imageIndex,
                                        const ImageState& next) {
  const VkImageMemoryBarrier2 barrier = swapchain.transitionImage(imageIndex, next);
  const VkDependencyInfo dependency{
      .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO, .imageMemoryBarrierCount = 1, .pImageMemoryBarriers = &barrier};
  // Has to be recorded before vkCmdBeginRendering, as the image must be in the attachment layout
  // when rendering starts.
  vkCmdPipelineBarrier2(commandBuffer, &dependency);
  return barrier.oldLayout;
}

uint32_t beginSwapchainRendering(VkCommandBuffer commandBuffer, Swapchain& swapchain, const SwapchainPassInfo& pass) {
  // A planned pass counts as already being in the attachment layout, so keepPicture alone then
  // chooses between load and clear, unless coverWhole is set.
  const VkImageLayout previous =
      pass.planned ? kColorAttachmentState.layout
                   : recordSwapchainTransition(commandBuffer, swapchain, pass.imageIndex, kColorAttachmentState);
  // coverWhole wins over keepPicture. With DONT_CARE the old contents are undefined, so a pixel
  // the pass leaves out has no dependable colour.
  const VkAttachmentLoadOp load =
      pass.coverWhole ? VK_ATTACHMENT_LOAD_OP_DONT_CARE : swapchainLoadOp(pass.keepPicture, previous);
  const VkRenderingAttachmentInfo colorAttachment{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
                                                  .imageView = swapchain.getImageView(pass.imageIndex),
                                                  .imageLayout = kColorAttachmentState.layout,
                                                  .resolveMode = VK_RESOLVE_MODE_NONE,
                                                  .loadOp = load,
                                                  .storeOp = VK_ATTACHMENT_STORE_OP_STORE,
                                                  .clearValue = {.color = {{0.0f, 0.0f, 0.0f, 1.0f}}}};
  const VkRenderingInfo renderingInfo{.sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
                                      .renderArea = {{0, 0}, swapchain.getExtent()},
                                      .layerCount = 1,
                                      .colorAttachmentCount = 1,
                                      .pColorAttachments = &colorAttachment,
                                      .pDepthAttachment = pass.depthAttachment};
  vkCmdBeginRendering(commandBuffer, &renderingInfo);
  return pass.planned ? 0 : 1;
}

} // namespace orvo::rhi
