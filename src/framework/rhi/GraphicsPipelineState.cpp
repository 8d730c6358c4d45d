/*
 * Turns an edited GraphicsPipelineState into the structures Vulkan creates a pipeline from. Link
 * the state first, then build the rendering info, and pass that to graphicsPipelineCreateInfo.
 * Nothing is deep-copied: the results point into the state, the stages and the rendering info, so
 * all of these must stay in place and unchanged until the pipeline is created.
 */
#include "GraphicsPipelineState.h"

namespace orvo::rhi {

// Run this after the last edit to the vectors: adding an element can move the storage, and the
// counts are taken here too.
void linkStatePointers(GraphicsPipelineState& state) {
  state.colorBlend.attachmentCount = static_cast<uint32_t>(state.colorBlendAttachments.size());
  state.colorBlend.pAttachments = state.colorBlendAttachments.data();
  state.vertexInput.vertexBindingDescriptionCount = static_cast<uint32_t>(state.vertexBindings.size());
  state.vertexInput.pVertexBindingDescriptions = state.vertexBindings.data();
  state.vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(state.vertexAttributes.size());
  state.vertexInput.pVertexAttributeDescriptions = state.vertexAttributes.data();
  state.dynamicState.dynamicStateCount = static_cast<uint32_t>(state.dynamicStates.size());
  state.dynamicState.pDynamicStates = state.dynamicStates.data();
}

// The colour count comes from `colorFormats`, while the blend count comes from
// `colorBlendAttachments`, so two colour targets need two entries in both. A depth or stencil
// format left undefined means no such attachment.
VkPipelineRenderingCreateInfo renderingCreateInfo(const GraphicsPipelineState& state) {
  return {.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO,
          .viewMask = 0,
          .colorAttachmentCount = static_cast<uint32_t>(state.colorFormats.size()),
          .pColorAttachmentFormats = state.colorFormats.data(),
          .depthAttachmentFormat = state.depthFormat,
          .stencilAttachmentFormat = state.stencilFormat};
}

VkGraphicsPipelineCreateInfo graphicsPipelineCreateInfo(const GraphicsPipelineState& state,
                                                        std::span<const VkPipelineShaderStageCreateInfo> stages,
                                                        VkPipelineLayout layout,
                                                        const VkPipelineRenderingCreateInfo* rendering) {
  // A patch-list pipeline must also set patchControlPoints, as Vulkan does not accept the default
  // of 0 there.
  const bool patches = state.inputAssembly.topology == VK_PRIMITIVE_TOPOLOGY_PATCH_LIST;
  // The render pass is null because dynamic rendering is used; the attachment formats arrive
  // through pNext instead.
  return {.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO,
          .pNext = rendering,
          .flags = 0,
          .stageCount = static_cast<uint32_t>(stages.size()),
          .pStages = stages.data(),
          .pVertexInputState = &state.vertexInput,
          .pInputAssemblyState = &state.inputAssembly,
          .pTessellationState = patches ? &state.tessellation : nullptr,
          .pViewportState = &state.viewport,
          .pRasterizationState = &state.rasterization,
          .pMultisampleState = &state.multisample,
          .pDepthStencilState = &state.depthStencil,
          .pColorBlendState = &state.colorBlend,
          .pDynamicState = &state.dynamicState,
          .layout = layout,
          .renderPass = VK_NULL_HANDLE,
          .subpass = 0,
          .basePipelineHandle = VK_NULL_HANDLE,
          .basePipelineIndex = 0};
}

} // namespace orvo::rhi
