#pragma once

#include <vulkan/vulkan_core.h>

#include <cstdint>
#include <span>
#include <vector>

namespace orvo::rhi {

// Every fixed-function setting of a graphics pipeline for dynamic rendering, holding the defaults
// a new builder starts from. The count and pointer fields inside the Vulkan structures are filled
// only by linkStatePointers (called by PipelineBuilder::build); callers edit the vectors and the
// plain settings.
struct GraphicsPipelineState {
  VkPipelineInputAssemblyStateCreateInfo inputAssembly{.sType =
                                                           VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO,
                                                       .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST,
                                                       .primitiveRestartEnable = VK_FALSE};
  VkPipelineRasterizationStateCreateInfo rasterization{.sType =
                                                           VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO,
                                                       .depthClampEnable = VK_FALSE,
                                                       .rasterizerDiscardEnable = VK_FALSE,
                                                       .polygonMode = VK_POLYGON_MODE_FILL,
                                                       .cullMode = VK_CULL_MODE_BACK_BIT,
                                                       .frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE,
                                                       .depthBiasEnable = VK_FALSE,
                                                       .depthBiasConstantFactor = 0.0f,
                                                       .depthBiasClamp = 0.0f,
                                                       .depthBiasSlopeFactor = 0.0f,
                                                       .lineWidth = 1.0f};
  VkPipelineMultisampleStateCreateInfo multisample{.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO,
                                                   .rasterizationSamples = VK_SAMPLE_COUNT_1_BIT,
                                                   .sampleShadingEnable = VK_FALSE,
                                                   .minSampleShading = 0.0f,
                                                   .pSampleMask = nullptr,
                                                   .alphaToCoverageEnable = VK_FALSE,
                                                   .alphaToOneEnable = VK_FALSE};
  VkPipelineDepthStencilStateCreateInfo depthStencil{.sType =
                                                         VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO,
                                                     .depthTestEnable = VK_TRUE,
                                                     .depthWriteEnable = VK_TRUE,
                                                     .depthCompareOp = VK_COMPARE_OP_LESS,
                                                     .depthBoundsTestEnable = VK_FALSE,
                                                     .stencilTestEnable = VK_FALSE,
                                                     .front = {},
                                                     .back = {},
                                                     .minDepthBounds = 0.0f,
                                                     .maxDepthBounds = 0.0f};
  // Viewport and scissor are dynamic, so only their counts are given here.
  VkPipelineViewportStateCreateInfo viewport{.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO,
                                             .viewportCount = 1,
                                             .pViewports = nullptr,
                                             .scissorCount = 1,
                                             .pScissors = nullptr};
  VkPipelineDynamicStateCreateInfo dynamicState{.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
  VkPipelineColorBlendStateCreateInfo colorBlend{.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO,
                                                 .logicOpEnable = VK_FALSE,
                                                 .logicOp = VK_LOGIC_OP_CLEAR,
                                                 .blendConstants = {0.0f, 0.0f, 0.0f, 0.0f}};
  VkPipelineVertexInputStateCreateInfo vertexInput{.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
  VkPipelineTessellationStateCreateInfo tessellation{.sType = VK_STRUCTURE_TYPE_PIPELINE_TESSELLATION_STATE_CREATE_INFO,
                                                     .patchControlPoints = 0};
  std::vector<VkDynamicState> dynamicStates{VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_VIEWPORT};
  std::vector<VkFormat> colorFormats;
  std::vector<VkPipelineColorBlendAttachmentState> colorBlendAttachments;
  VkFormat depthFormat = VK_FORMAT_UNDEFINED;
  VkFormat stencilFormat = VK_FORMAT_UNDEFINED;
  int32_t vertexLocationBase = -1;
  std::vector<VkVertexInputAttributeDescription> vertexAttributes;
  std::vector<VkVertexInputBindingDescription> vertexBindings;
};

// A colour attachment written as drawn, every channel, without blending.
inline constexpr VkPipelineColorBlendAttachmentState kOpaqueColorBlend{
    .blendEnable = VK_FALSE,
    .srcColorBlendFactor = VK_BLEND_FACTOR_ONE,
    .dstColorBlendFactor = VK_BLEND_FACTOR_ZERO,
    .colorBlendOp = VK_BLEND_OP_ADD,
    .srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE,
    .dstAlphaBlendFactor = VK_BLEND_FACTOR_ZERO,
    .alphaBlendOp = VK_BLEND_OP_ADD,
    .colorWriteMask =
        VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT};

// Points the colour-blend, vertex-input and dynamic-state structures at the state's own vectors.
// The pointers are valid until those vectors change or the state moves.
void linkStatePointers(GraphicsPipelineState& state);

// The attachment formats of dynamic rendering taken from the state.
VkPipelineRenderingCreateInfo renderingCreateInfo(const GraphicsPipelineState& state);

// The pipeline create-info over a linked state. Tessellation state is given only to patch-list
// pipelines: Vulkan ignores it otherwise, and an edited but unused state must not leak in.
VkGraphicsPipelineCreateInfo graphicsPipelineCreateInfo(const GraphicsPipelineState& state,
                                                        std::span<const VkPipelineShaderStageCreateInfo> stages,
                                                        VkPipelineLayout layout,
                                                        const VkPipelineRenderingCreateInfo* rendering);

} // namespace orvo::rhi
