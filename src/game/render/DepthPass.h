#pragma once

#include "framework/rhi/ImageState.h"

#include <vulkan/vulkan_core.h>

namespace orvo {

// A depth image about to be drawn into (cleared first).
inline constexpr rhi::ImageState kDepthWriteState{VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
                                                  VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                                                  VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT};
// A depth image whose drawing has finished.
inline constexpr rhi::ImageState kDepthWrittenState{VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
                                                    VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                                                    VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT};
// A depth image the fragment shaders sample.
inline constexpr rhi::ImageState kDepthShaderReadState{
    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_2_SHADER_READ_BIT, VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT};

// A depth attachment in its attachment layout, cleared to the far plane and kept.
inline VkRenderingAttachmentInfo clearedDepthAttachment(VkImageView view) {
  return {.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
          .imageView = view,
          .imageLayout = VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
          .loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR,
          .storeOp = VK_ATTACHMENT_STORE_OP_STORE,
          .clearValue = {.depthStencil = {1.0f, 0}}};
}

// Begins rendering into `view` alone (no colour) over a square of `size` pixels, with the viewport
// and scissor set to it.
inline void beginDepthOnlyRendering(VkCommandBuffer commandBuffer, VkImageView view, uint32_t size) {
  const VkViewport viewport{0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size), 0.0f, 1.0f};
  const VkRect2D area{{0, 0}, {size, size}};
  vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
  vkCmdSetScissor(commandBuffer, 0, 1, &area);
  const VkRenderingAttachmentInfo depth = clearedDepthAttachment(view);
  const VkRenderingInfo rendering{
      .sType = VK_STRUCTURE_TYPE_RENDERING_INFO, .renderArea = area, .layerCount = 1, .pDepthAttachment = &depth};
  vkCmdBeginRendering(commandBuffer, &rendering);
}

} // namespace orvo
