#pragma once

#include "ImageState.h"
#include "Swapchain.h"

#include <cstdint>

namespace orvo::rhi {

// A pass that draws into one swapchain image as its only colour attachment.
struct SwapchainPassInfo {
  uint32_t imageIndex = 0;
  // Draw over what earlier passes of this frame left in the image instead of clearing it to black.
  bool keepPicture = false;
  // The frame's plan has already moved the image into its attachment state (FramePlan): no barrier.
  bool planned = false;
  // The pass draws every pixel: nothing is cleared or loaded first.
  bool coverWhole = false;
  // The pass's depth attachment, when it has one.
  const VkRenderingAttachmentInfo* depthAttachment = nullptr;
};

// The colour load operation of a pass. A kept picture is only there if the image was drawn into
// this frame (it is then still a colour attachment); otherwise it is stale or undefined and is cleared.
VkAttachmentLoadOp swapchainLoadOp(bool keepPicture, VkImageLayout previousLayout);

// Records the barrier that moves the swapchain image to `next`; returns the layout it left.
VkImageLayout recordSwapchainTransition(VkCommandBuffer commandBuffer, Swapchain& swapchain, uint32_t imageIndex,
                                        const ImageState& next);

// Moves the swapchain image into colour-attachment state (unless the pass is planned) and begins
// dynamic rendering into the whole image; the caller draws and ends the rendering. Returns the
// number of barriers recorded (0 or 1), for the frame's count of drains.
uint32_t beginSwapchainRendering(VkCommandBuffer commandBuffer, Swapchain& swapchain, const SwapchainPassInfo& pass);

} // namespace orvo::rhi
